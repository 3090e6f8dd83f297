/*
 * Connects the chat's screens and services to code that knows them only by interface or class
 * name. The three services are created and installed at once, whereas a screen is only described
 * by a factory, which makes a new controller when it is run. Openers therefore need just the
 * inputs type and its screen name, not the controller's header.
 */
#include "chat/screens/ChatScreens.h"

#include "chat/screens/RelationNamesFromLists.h"
#include "chat/screens/RelationSideFromLists.h"
#include "chat/screens/broadcast/SVMoveBrowContenntViewController.h"
#include "chat/screens/broadcast/SVMoveBrowViewController.h"
#include "chat/screens/conversation/SVChatViewController.h"
#include "chat/screens/conversation/SVVideoPreviewViewController.h"
#include "chat/screens/list/DrawingSender.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"
#include "chat/screens/preview/SVPhotoOperateViewController.h"
#include "chat/screens/web/SVMenuWebViewController.h"

void registerChatScreens() {
  // These objects hand relation lookups and drawing sharing to code that sees only the base types,
  // so they have to be installed before that code asks for them.
  ChatRelationNames::install(std::make_shared<RelationNamesFromLists>());
  chat::ChatRelationSide::install(std::make_shared<RelationSideFromLists>());
  DrawingShareService::install(std::make_shared<DrawingSender>());
  // This screen is registered under its own class constant; the ones below take the name from
  // their inputs type, so opener and registration share one constant and cannot drift apart. The
  // cast gives the factories one common return type, rt::Object.
  rt::ClassRegistry::shared().registerClass(SVKPRecentlyMainViewController::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(
        ui::ViewController::make<SVKPRecentlyMainViewController>());
  });
  rt::ClassRegistry::shared().registerClass(ConversationScreenInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVChatViewController>());
  });
  rt::ClassRegistry::shared().registerClass(PhotoPreviewInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVPhotoOperateViewController>());
  });
  rt::ClassRegistry::shared().registerClass(RecordingViewerInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVVideoPreviewViewController>());
  });
  rt::ClassRegistry::shared().registerClass(WebPageInputs::kMenuScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMenuWebViewController>());
  });
  rt::ClassRegistry::shared().registerClass(BroadcastPageInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMoveBrowContenntViewController>());
  });
  // The broadcast composer, opened from the study desk.
  rt::ClassRegistry::shared().registerClass(BroadcastComposerInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVMoveBrowViewController>());
  });
}
