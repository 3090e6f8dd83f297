/*
 * Fills the shared class registry with one factory per friend-zone and class-circle screen. Each
 * entry pairs the class name held by a screen's typed inputs key with a lambda that makes the
 * screen, so code that opens a screen needs only the inputs header and not the controller's. The
 * discover screen relies on this for the timeline, the class-circle feed and the hot topics, so
 * registration has to come before those rows are opened.
 */
#include "friendzone/screens/FriendZoneScreens.h"

#include "friendzone/screens/album/SVFZAssetPickerController.h"
#include "friendzone/screens/album/SVFZPickImageBrowserViewController.h"
#include "friendzone/screens/classcircle/SVCZMainViewController.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "friendzone/screens/classcircle/SVHTMainViewController.h"
#include "friendzone/screens/composer/SVCZSendMsgViewController.h"
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"
#include "friendzone/screens/detail/SVFZCommentViewController.h"
#include "friendzone/screens/link/SVFZLinkViewContrller.h"
#include "friendzone/screens/notice/SVFZNewMsgNotifyViewController.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "friendzone/screens/userpage/SVFZUserViewController.h"
#include "platform/runtime/core/Object.h"

void registerFriendZoneScreens() {
  auto& registry = rt::ClassRegistry::shared();
  // The name is read from the typed key instead of being written out again, so the registered name
  // and the one callers use cannot drift apart.
  registry.registerClass(AssetPickerInputs::kAssetPicker.className(), [] {
    // The picker is made by its own create function, unlike the other screens here, which go
    // through ViewController::make. The cast to rt::Object gives the factories one common return
    // type.
    return std::static_pointer_cast<rt::Object>(SVFZAssetPickerController::create());
  });
  registry.registerClass(PickImageBrowserInputs::kPickImageBrowser.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZPickImageBrowserViewController>());
  });
  registry.registerClass(NoticeListInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZNewMsgNotifyViewController>());
  });
  registry.registerClass(TimelineInputs::kScreen.className(), [] {
    // The lambdas capture nothing and make the screen only when called, so registering builds no
    // controller.
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZMainViewController>());
  });
  registry.registerClass(UserPostsInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZUserViewController>());
  });
  registry.registerClass(PostDetailInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZCommentViewController>());
  });
  // The post composer.
  registry.registerClass(FriendZoneShareInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZSendMsgViewController>());
  });
  // The link viewer.
  registry.registerClass(LinkPageInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVFZLinkViewContrller>());
  });
  // The class circle: its feed and the hot topics.
  registry.registerClass(ClassCircleInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVCZMainViewController>());
  });
  registry.registerClass(HotTopicsInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVHTMainViewController>());
  });
  // A class-circle topic's page, opened by name from other areas.
  registry.registerClass(ClassCircleTopicInputs::kScreen.className(), [] {
    // This is a different controller from the hot topics list registered above, under a key of its
    // own.
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVHTItemViewController>());
  });
  // The class-circle post composer.
  registry.registerClass(ClassCircleComposerInputs::kScreen.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVCZSendMsgViewController>());
  });
}
