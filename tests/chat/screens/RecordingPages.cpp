#include "tests/chat/screens/RecordingPages.h"

#include <memory>

#include "drawing/DrawingServices.h"
#include "drawing/screens/DrawingScreens.h"
#include "location/screens/LocationScreens.h"
#include "me/screens/MeScreens.h"
#include "platform/runtime/core/Object.h"

namespace chat_test {

void registerRecordingPages() {
  for (const std::string& name :
       {FriendZoneShareInputs::kScreen.className(), LinkPageInputs::kScreen.className()}) {
    rt::ClassRegistry::shared().registerClass(name, [name] {
      auto page = std::make_shared<RecordingPage>(name);
      page->init();
      return std::static_pointer_cast<rt::Object>(page);
    });
  }
  // The drawing screen, the camera, the favourites and the location pages
  // are built: the real ones answer their names.
  installDrawingBoard();
  installDrawingScreens();
  registerMeScreens();
  registerLocationScreens();
}

}  // namespace chat_test
