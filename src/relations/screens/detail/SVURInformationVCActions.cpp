// What the user does to a relation from its detail page: the "more" sheet,
// sending a message, adding or binding a person, deleting a friend,
// unbinding family, joining, leaving or dissolving a group, leaving a
// discussion, following and unfollowing an account. The relations manager
// sends each request and writes what it changes; the page shows the outcome
// and goes where the action leads.

#include "common/alerts/SVFZActionView.h"
#include "common/alerts/SVFZAlertView.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "me/views/SVMSModifyView.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/View.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/detail/SVURInformationVC.h"
#include "relations/screens/verify/SVURVerifyVC.h"

namespace {

constexpr const char* kActionsWarning = "警告";

}  // namespace

// The sheet offers only what the present relation allows. A person page shows both removals for
// someone who is friend and family, one removal for someone who is either, and the add action for
// someone who is neither. A group page shows one action out of dissolve, quit and join. Other page
// types open no sheet.
void SVURInformationVC::pressRigthBtn() {
  // The sheet's callbacks hold the page weakly, so an open sheet doesn't keep a closed page alive,
  // and a tap after the page is gone does nothing.
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  auto run = [weak](void (SVURInformationVC::*action)()) {
    // A shared_ptr has no ->* operator, so the member pointer is applied to the raw pointer while
    // the locked page keeps the object alive.
    if (auto page = weak.lock()) (page.get()->*action)();
  };
  if (isPersonPage()) {
    auto table = std::dynamic_pointer_cast<SVTableModel>(model);
    const std::string id = table ? relations::textOf(table->userId) : std::string();
    // Both flags are read again on each tap, because a relation may have changed since the page
    // was opened. With no table record the id is the empty string.
    isFriend_ = relations::RelationReads::isFriend(id);
    isFamily_ = relations::RelationReads::isFamily(id);
    if (isFriend_ && isFamily_) {
      SVFZActionView::showWithTitle(
          "", view(),
          [run](long index) {
            // Indexes follow the list of titles: 0 deletes the friend, 1 unbinds the family
            // member, and 2, the cancel entry, matches neither test.
            if (index == 0) run(&SVURInformationVC::delFriend);
            if (index == 1) run(&SVURInformationVC::delFamily);
          },
          "", "", {"删除好友", "解绑家人", "取消"});
    } else if (isFriend_ || isFamily_) {
      // The flag is copied into the callback so that the button's title and the action behind it
      // agree, even if isFriend_ changes while the sheet is open.
      const bool friendOnly = isFriend_;
      SVFZActionView::showWithTitle(
          "", view(),
          [run, friendOnly](long index) {
            if (index != 0) return;
            run(friendOnly ? &SVURInformationVC::delFriend : &SVURInformationVC::delFamily);
          },
          "取消", friendOnly ? "删除好友" : "解绑家人");
    } else {
      SVFZActionView::showWithTitle(
          "", view(),
          [weak](long index) {
            auto page = weak.lock();
            if (page && index == 0) page->addFriend(0);
          },
          "取消", "添加到通讯录");
    }
  } else if (type == kGroupPage) {
    // Ownership by the creator's id: the sheet, its alert and its request agree.
    const bool owner = isGroupOwner(model);
    // Both answers are taken once and captured, so the title shown and the method run come from
    // the same state. An owner who is also a member gets dissolve, since owner is tested first in
    // both places.
    const bool member = isInGroup(model);
    SVFZActionView::showWithTitle(
        "", view(),
        [run, owner, member](long index) {
          if (index != 0) return;
          run(owner ? &SVURInformationVC::dissolveGroup
                    : member ? &SVURInformationVC::quitGroup : &SVURInformationVC::joinGroup);
        },
        "取消", owner ? "解散群" : member ? "退出群" : "加入群");
  }
}

// The page type is turned into a conversation kind and the conversation screen is pushed with the
// record in the field for that kind. A group page, for example, gives chat type 1 and fills
// toGroupInfo.
void SVURInformationVC::sendMessage() {
  int chatType = -1;
  if (isPersonPage()) chatType = 0;
  if (type == kClassPage) chatType = 4;
  if (type == kGroupPage) chatType = 1;
  if (type == kDiscussionPage) chatType = 2;
  // A page type that none of the tests matches leaves -1 and opens no conversation.
  if (chatType < 0) return;
  // The record and type are copied so that the closure filling the inputs doesn't depend on the
  // page. The shared pointer keeps the record alive for it.
  auto record = model;
  const PageType pageType = type;
  pushScreen<ConversationScreenInputs>(contacts::kConversationScreen,
                                       [chatType, record, pageType](ConversationScreenInputs& inputs) {
    // A number that ConversationKind doesn't know falls back to a person's conversation instead of
    // leaving the kind empty.
    inputs.chatType = fromWire<ConversationKind>(chatType).value_or(ConversationKind::Person);
    inputs.chatModel = ConversationScreenInputs::kKnownTarget;
    if (pageType == kClassPage) {
      inputs.toClassInfo = record;
    } else if (pageType == kGroupPage) {
      inputs.toGroupInfo = record;
    } else if (pageType == kDiscussionPage) {
      inputs.toDiscussInfo = record;
    } else {
      inputs.toUserInfo = record;
    }
  });
}

// Nothing is sent from here: the request is left to the verify screen, which gets the person, the
// verify type and the caller's addFriendType.
void SVURInformationVC::addFriend(int addFriendType) {
  // A member of a discussion or list stands for the person by its id.
  auto record = person();
  // The record is built from the table model only when person() gives none, and only when an id is
  // there to identify the person.
  if (auto table = std::dynamic_pointer_cast<SVTableModel>(model); !record && table && table->userId)
    record = SVFriendModel::createWithDictionary(table->toDictionary());
  auto navigation = navigationController();
  if (!navigation) return;
  auto verify = ui::ViewController::make<SVURVerifyVC>();
  // Without a record the verify screen still opens, just with no model set.
  if (record) verify->setModel(record);
  // Verify type 0 is for adding a person; decideJoin uses 1 for joining a group.
  verify->setVerifyType(0);
  verify->setAddFriendType(addFriendType);
  navigation->pushViewController(verify, true);
}

// Deleting takes three steps: the user confirms, the manager sends the request, and the result
// closes the page or reports the error. The other removals on this page follow the same pattern.
void SVURInformationVC::delFriend() {
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  SVFZAlertView::showWithTitle(
      kHint, "确定要删除该好友吗？",
      [weak](long index) {
        // The page and its model are looked up when the button is tapped, not when the alert
        // opens, so the request uses the record the page holds at that moment.
        auto page = weak.lock();
        auto table = page ? std::dynamic_pointer_cast<SVTableModel>(page->model) : nullptr;
        // Here the confirm title comes first, so 0 means go on. The group and discussion alerts
        // put cancel first and go on at 1; swapping titles without changing the test would reverse
        // the choice.
        if (!page || index != 0 || !table || !table->userId) return;
        page->showWaitingWithTitle("加载中...", true);
        // This lambda borrows page and table by reference, so it must run before the alert's
        // callback returns. The result callback holds only a weak page and can come later.
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.deleteFriend(*table->userId,
                               [weak](const relations::RelationsManager::Result& result) {
                                 auto page = weak.lock();
                                 if (!page) return;
                                 // A failure ends here with the page still on screen, so the user
                                 // can try again.
                                 if (!result.ok) return page->actionFailed(result.error);
                                 page->hide(true);
                                 page->popControllerWithCtl(page);
                               });
        });
      },
      "确定", {"取消"});
}

// This works like delFriend, but the manager also gets the whole record as a dictionary besides
// the user id, and the page leaves by popping the navigation stack.
void SVURInformationVC::delFamily() {
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  SVFZAlertView::showWithTitle(
      kHint, "确定要解绑家人吗？",
      [weak](long index) {
        auto page = weak.lock();
        auto table = page ? std::dynamic_pointer_cast<SVTableModel>(page->model) : nullptr;
        if (!page || index != 0 || !table || !table->userId) return;
        page->showWaitingWithTitle("加载中...", true);
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.unbindFamily(*table->userId, table->toDictionary(),
                               [weak](const relations::RelationsManager::Result& result) {
                                 auto page = weak.lock();
                                 if (!page) return;
                                 if (!result.ok) return page->actionFailed(result.error);
                                 page->hide(true);
                                 if (auto navigation = page->navigationController())
                                   navigation->popViewControllerAnimated(true);
                               });
        });
      },
      "确定", {"取消"});
}

// Joining may have to wait. When the group's information isn't loaded, the tap is remembered in
// joinWaiting_ and the method returns without deciding; otherwise decideJoin runs at once.
void SVURInformationVC::joinGroup() {
  if (!groupRecord()) return;
  if (!groupInfoLoaded_) {
    // The joining rule comes with the group's information: wait for it.
    joinWaiting_ = true;
    showWaitingWithTitle("加载中...", true);
    return;
  }
  decideJoin();
}

// The group's own rule chooses the path. A groupVerify of 0 sends the join request directly, while
// any other number, such as 1, opens the verify screen and sends nothing from here.
void SVURInformationVC::decideJoin() {
  auto group = groupRecord();
  if (!group) return;
  if (integerOf(group->groupVerify) != 0) {
    auto navigation = navigationController();
    if (!navigation) return;
    auto verify = ui::ViewController::make<SVURVerifyVC>();
    verify->setTitle("验证信息");
    verify->setHidesBottomBarWhenPushed(true);
    verify->setVerifyType(1);
    // The verify screen gets the group record itself, because type 1 asks to join a group and not
    // to add a person.
    verify->setGroupInfo(group);
    navigation->pushViewController(verify, true);
    return;
  }
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.joinGroup(group, [weak](const relations::RelationsManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      if (!result.ok) return page->actionFailed(result.error);
      page->joinCompleted();
    });
  });
}

// The footer is built again because the one on show was made before the user became a member. The
// table may not exist yet, so it is tested first, but the success alert is shown either way.
void SVURInformationVC::joinCompleted() {
  hide(true);
  if (mainTableView_) {
    mainTableView_->setTableFooterView(layoutTableViewFootView());
    mainTableView_->reloadData();
  }
  ui::AlertView::create(kHint, "加入群成功", nullptr, kOk)->show();
}

// The alert warns that the group's messages and history will be lost before the manager is asked
// to quit. Nothing is sent until the user chooses to go on.
void SVURInformationVC::quitGroup() {
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  SVFZAlertView::showWithTitle(
      kActionsWarning, "退出群之后,将不再接收该群消息,并对该群聊天记录不做保留,是否继续?",
      [weak](long index) {
        auto page = weak.lock();
        auto group = page ? page->groupRecord() : nullptr;
        // Cancel is button 0 and continue is button 1, the reverse of the delFriend alert.
        if (!page || index != 1 || !group) return;
        page->showWaitingWithTitle("请稍后...", true);
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.quitGroup(group, [weak](const relations::RelationsManager::Result& result) {
            auto page = weak.lock();
            if (!page) return;
            if (!result.ok) return page->actionFailed(result.error);
            page->quitGroupCompleted();
          });
        });
      },
      "取消", {"继续"});
}

// The waiting sign goes first, then the footer is rebuilt for someone outside the group, and last
// the page is popped.
void SVURInformationVC::quitGroupCompleted() {
  hide(true);
  if (mainTableView_) mainTableView_->setTableFooterView(layoutTableViewFootView());
  popControllerWithCtl(self<SVURInformationVC>());
}

// Only the alert's continue button leads to the request, and success takes the page off the stack,
// as its group no longer exists.
void SVURInformationVC::dissolveGroup() {
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  SVFZAlertView::showWithTitle(
      kActionsWarning, "你正在解散群,是否继续?",
      [weak](long index) {
        auto page = weak.lock();
        auto group = page ? page->groupRecord() : nullptr;
        // The same test as the sheet: only the creator (by id) dissolves.
        if (!page || index != 1 || !group || !page->isGroupOwner(group)) return;
        page->showWaitingWithTitle("请稍后...", true);
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.dissolveGroup(group, [weak](const relations::RelationsManager::Result& result) {
            auto page = weak.lock();
            if (!page) return;
            if (!result.ok) return page->actionFailed(result.error);
            page->hide(true);
            page->popControllerWithCtl(page);
          });
        });
      },
      "取消", {"继续"});
}

// The first test only avoids an alert on a page with no discussion. The record used for the
// request is fetched again when the user confirms.
void SVURInformationVC::quitDiscussion() {
  if (!discussion) return;
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  SVFZAlertView::showWithTitle(
      kActionsWarning, "删除并退出之后,将不再接收讨论组消息,并对该讨论组聊天记录不做保留,是否继续?",
      [weak](long index) {
        auto page = weak.lock();
        auto info = page ? page->discussionRecord() : nullptr;
        // The discussion must have an id, as there would be nothing to name it by in the request.
        if (!page || index != 1 || !info || !info->groupId) return;
        page->showWaitingWithTitle("请稍后...", true);
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.quitDiscussion(info, [weak](const relations::RelationsManager::Result& result) {
            auto page = weak.lock();
            if (!page) return;
            if (!result.ok) return page->actionFailed(result.error);
            page->hide(true);
            page->popControllerWithCtl(page);
          });
        });
      },
      "取消", {"继续"});
}

// One handler serves both account buttons and tells them apart by tag. Following is sent at once;
// unfollowing first asks the user, as messages will stop. Any other tag does nothing.
void SVURInformationVC::cancelFoucus(ui::Control& sender) {
  auto account = publicRecord();
  if (!account) return;
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  if (sender.tag() == kFollowTag) {
    relations::withRelationsManager([&](relations::RelationsManager& manager) {
      manager.followAccount(account, [weak](const relations::RelationsManager::Result& result) {
        auto page = weak.lock();
        if (!page) return;
        if (!result.ok) return page->actionFailed(result.error, true);
        page->followCompleted();
      });
    });
    return;
  }
  if (sender.tag() != kUnfollowTag) return;
  // The alert keeps the button weakly, since the footer that holds it can be rebuilt before the
  // user answers. Taking a shared pointer from the sender requires that a shared_ptr already owns
  // it.
  std::weak_ptr<ui::Control> button = std::static_pointer_cast<ui::Control>(sender.shared_from_this());
  SVFZAlertView::showWithTitle(
      "提示", "取消关注后将不再收到其下发的消息",
      [weak, button](long index) {
        auto page = weak.lock();
        auto record = page ? page->publicRecord() : nullptr;
        // Button 0 is the one that stops following; button 1 keeps the account and ends here.
        if (!page || index != 0 || !record) return;
        if (auto follow = button.lock()) follow->setEnabled(false);
        if (!page->isCancernPublicCode(record)) return;
        page->showWaitingWithTitle("加载中...", true);
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.unfollowAccount(
              record, [weak](const relations::RelationsManager::Result& result) {
                auto page = weak.lock();
                if (!page) return;
                if (!result.ok) return page->actionFailed(result.error, true);
                page->hide(true);
                // The page stays a moment before it goes.
                rt::afterDelay(std::chrono::milliseconds(500), rt::mainQueue(), [weak] {
                  // The page can be closed during the half second, so it is locked once more when
                  // the delay ends.
                  if (auto page = weak.lock()) page->unfollowCompleted();
                });
              });
        });
      },
      "不再关注", {"仍然关注"});
}

// Title, footer and rows are all refreshed, because the page stays open after a follow and would
// otherwise still show the state before it.
void SVURInformationVC::followCompleted() {
  hide(true);
  reloadTitle();
  if (mainTableView_) {
    mainTableView_->setTableFooterView(layoutTableViewFootView());
    mainTableView_->reloadData();
  }
}

// There is no hide here: the caller removed the waiting sign before starting the delay.
void SVURInformationVC::unfollowCompleted() {
  if (mainTableView_) mainTableView_->setTableFooterView(layoutTableViewFootView());
  popControllerWithCtl(self<SVURInformationVC>());
}

// The editor opens filled with the current name. What the user enters comes back through the
// delegate call commitToModify, so the rename itself starts there.
void SVURInformationVC::changeDiscussionName() {
  auto info = discussionRecord();
  if (!info) return;
  // The view is kept in a member so that keyboardWillChangeFrame can find its panel and move it.
  modifyView_ = SVMSModifyView::create(view()->frame(), SVMSModifyView::kTypeName);
  modifyView_->setDelegate(std::static_pointer_cast<ModifyDelegate>(self<SVURInformationVC>()));
  modifyView_->showInView(view(), "修改讨论组名字", relations::textOf(info->groupName));
}

void SVURInformationVC::keyboardWillChangeFrame(const rt::Notification& notification) {
  // A missing superview means the editor is no longer on screen, so a keyboard raised for
  // something else moves nothing.
  if (!modifyView_ || !modifyView_->mainView() || !modifyView_->superview()) return;
  const double keyboard = ui::Keyboard::rectFromUserInfo(notification.userInfo, ui::UIKeyboardFrameEndUserInfoKey).height();
  // A height of zero gives no keyboard edge to place the panel against, so the panel stays where
  // it is.
  if (keyboard <= 0) return;
  auto panel = modifyView_->mainView();
  const ui::Rect frame = panel->frame();
  const double screenHeight = ui::Screen::mainScreen().bounds().height();
  ui::View::animateWithDuration(0.25, [panel, frame, keyboard, screenHeight] {
    // The panel ends 10 points above the keyboard, keeping its x and size. On a screen 667 high
    // with a 258 keyboard and a 150 panel, y is 667 - (258 + 10 + 150) = 249, so the panel's
    // bottom is at 399 and the keyboard starts at 409.
    panel->setFrame(ui::RectMake(frame.minX(), screenHeight - (keyboard + 10 + frame.height()), frame.width(),
                                 frame.height()));
  });
}

// The values must be an object with a userName entry, and the discussion needs an id; otherwise
// nothing is sent.
void SVURInformationVC::commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>&) {
  auto info = discussionRecord();
  if (!info || !info->groupId || !values.is_object() || !values.contains("userName")) return;
  // The name is copied out because the result callback needs it later, when the values reference
  // may no longer be valid.
  const std::string name = rt::stringValue(values["userName"]);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.renameDiscussion(info, name,
                             [weak, name](const relations::RelationsManager::Result& result) {
                               auto page = weak.lock();
                               if (!page) return;
                               if (!result.ok) return page->actionFailed(result.error);
                               page->renameCompleted(name);
                             });
  });
}

// This runs only after the manager reports success, so a failed rename leaves the old name in both
// the label and the record.
void SVURInformationVC::renameCompleted(const std::string& name) {
  auto info = discussionRecord();
  if (!info) return;
  if (nameLabel_) nameLabel_->setText(name);
  // The record's field holds a JSON value, so the string is wrapped. changeDiscussionName reads
  // this same field to fill the editor.
  info->groupName = rt::Json(name);
}
