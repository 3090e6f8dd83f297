#include "chat/screens/ChatScreens.h"

#include "chat/screens/RelationNamesFromLists.h"
#include "chat/screens/broadcast/SVMoveBrowContenntViewController.h"
#include "chat/screens/conversation/SVChatViewController.h"
#include "chat/screens/conversation/SVVideoPreviewViewController.h"
#include "chat/screens/list/DrawingSender.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"
#include "chat/screens/preview/SVPhotoOperateViewController.h"
#include "chat/screens/web/SVMenuWebViewController.h"

void registerChatScreens() {
  ChatRelationNames::install(std::make_shared<RelationNamesFromLists>());
  DrawingShareService::install(std::make_shared<DrawingSender>());
  rt::ClassRegistry::shared().registerClass(SVKPRecentlyMainViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(
        ui::ViewController::make<SVKPRecentlyMainViewController>());
  });
  rt::ClassRegistry::shared().registerClass(ConversationScreenInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVChatViewController>());
  });
  // The picture bubble opens it by name and runs its init itself.
  rt::ClassRegistry::shared().registerClass("SVPhotoOperateViewController", [] {
    return std::static_pointer_cast<rt::Object>(std::make_shared<SVPhotoOperateViewController>());
  });
  rt::ClassRegistry::shared().registerClass(SVVideoPreviewViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVVideoPreviewViewController>());
  });
  rt::ClassRegistry::shared().registerClass(WebPageInputs::kMenuPage, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMenuWebViewController>());
  });
  rt::ClassRegistry::shared().registerClass(BroadcastPageInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMoveBrowContenntViewController>());
  });
}
