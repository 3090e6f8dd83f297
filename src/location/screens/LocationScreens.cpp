/*
 * Fills the shared class registry with a maker for the screens of the location area, so that code
 * knowing only a screen's inputs class can make it by name. The registering function pairs a
 * concrete screen class with the name its inputs class holds, which keeps the class names out of
 * this code. No screen is built while registering; one comes into being when its maker runs.
 */
#include "location/screens/LocationScreens.h"

#include "common/navigation/PlacePageInputs.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "location/screens/binding/SVLIstChirenOrParent.h"
#include "location/screens/footprints/SVCSFootMark.h"
#include "location/screens/home/SVCPMainController.h"
#include "location/screens/messages/SVCSWarning.h"
#include "location/screens/messages/SVCSWarningList.h"
#include "location/screens/picker/SVLocationViewController.h"
#include "location/screens/places/SVConllecttions.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "location/screens/route/SVMapNaviLocationSelect.h"
#include "location/navigation/RoutePlanningScreenInputs.h"
#include "location/screens/saferange/SVCSMapRegion.h"
#include "location/screens/warned/SVCPWarningLocation.h"
#include "location/screens/settings/SVCSMapSetting.h"
#include "platform/runtime/core/Object.h"

namespace {

// The name is checked first, so a name already taken keeps its earlier maker. The maker captures
// nothing and builds a new screen on each run. It hands the screen out as an rt::Object, so
// whoever makes one by name has to cast it back to the type it needs.
template <class Screen>
void registerOnce(const std::string& name) {
  auto& registry = rt::ClassRegistry::shared();
  if (registry.isRegistered(name)) return;
  registry.registerClass(name, [] { return std::static_pointer_cast<rt::Object>(ui::ViewController::make<Screen>()); });
}

}  // namespace

void registerLocationScreens() {
  registerOnce<SVCPMainController>(ChildLocationHomeInputs::kScreen.className());
  registerOnce<SVLocationViewController>(LocationPageInputs::kScreen.className());
  registerOnce<SVCSMapSetting>(MapSettingInputs::kScreen.className());
  registerOnce<SVCSFootMark>(FootMarkInputs::kScreen.className());
  registerOnce<SVCSMapRegion>(MapRegionInputs::kScreen.className());
  registerOnce<SVCPWarningLocation>(PlacePageInputs::kScreen.className());
  registerOnce<SVCSWarningList>(WarningListInputs::kScreen.className());
  registerOnce<SVCSWarning>(WarningDetailInputs::kScreen.className());
  registerOnce<SVCPTranficSelect>(RoutePlanningInputs::kScreen.className());
  registerOnce<SVMapNaviLocationSelect>(RoutePointInputs::kScreen.className());
  registerOnce<SVLIstChirenOrParent>(ChildBindingInputs::kScreen.className());
  registerOnce<SVConllecttions>(SavedPlacesInputs::kScreen.className());
}
