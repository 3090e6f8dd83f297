// The contact picker's bottom bar and its confirmation: creating or extending
// a discussion, handing receivers to the opener, binding family members.

#include "chat/manager/ChatManager.h"

#include "common/navigation/ConversationScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/contacts/ChosenMembersBar.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The same key must go to the cancel and to the delayed call in pressCommitBtn, or a second press
// would not find the pending one.
constexpr const char* kPickerCommitSelector = "commitAllChanges";
constexpr const char* kPickerLocationHome = "SVCPMainController";

// A count of 0 gives the bare "确定", and 3 gives "确定(3)".
std::string pickerTitle(int count) { return count > 0 ? "确定(" + std::to_string(count) + ")" : "确定"; }

// Replaces the first "%@" only, and does not scan the inserted value again. With kInviteTip and
// "A、B" the result is "你邀请A、B加入讨论组"; a pattern without the mark comes back unchanged.
std::string pickerFill(const std::string& pattern, const std::string& value) {
  std::string text = pattern;
  const auto at = text.find("%@");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

// The people counted on the confirm button before anyone is chosen. In mode 2 with 4 members and 2
// people in the strip, changeMemberCount shows "确定(6)"; outside modes 1 and 2 only the strip
// counts.
int SVURContactViewController::baseCount() const {
  if (type == 1) return 1;
  if (type == 2) return members ? static_cast<int>(members->count()) : 0;
  return 0;
}

// The bar is added to the key window, not to this screen's own view, so it does not go away with
// that view: the paths that leave the picker have to call removeTheSelectScrollView. Without a key
// window nothing is made and the three pointers stay null, which is why the other methods test
// them.
void SVURContactViewController::showSelectView() {
  auto window = ui::Window::keyWindow();
  if (!window) return;
  std::weak_ptr<SVURContactViewController> weak = self();
  auto bar = ChosenMembersBar::make(std::static_pointer_cast<SelectScrollViewDelegate>(self()),
                                    pickerTitle(baseCount()), this, [weak] {
                                      // The screen owns the button through commitBtn_, so the
                                      // action holds the screen weakly to avoid a cycle that would
                                      // keep both alive.
                                      if (auto screen = weak.lock()) screen->pressCommitBtn();
                                    });
  selectView_ = bar.view;
  selectScrollView_ = bar.strip;
  commitBtn_ = bar.commit;
  window->addSubview(selectView_);
  window->bringSubviewToFront(selectView_);
}

// Harmless when repeated, as the pointers are cleared. The choice goes with the strip: afterwards
// chosenIds and chosenNames return nothing, so read them before calling this.
void SVURContactViewController::removeTheSelectScrollView() {
  if (commitBtn_) commitBtn_->removeFromSuperview();
  if (selectScrollView_) selectScrollView_->removeFromSuperview();
  if (selectView_) selectView_->removeFromSuperview();
  commitBtn_.reset();
  selectScrollView_.reset();
  selectView_.reset();
}

void SVURContactViewController::changeMemberCount() {
  if (!commitBtn_ || !selectScrollView_) return;
  commitBtn_->setTitle(pickerTitle(selectScrollView_->count() + baseCount()), ui::ControlStateNormal);
}

// Tests the strip's own count and not the number on the button, since that number includes
// baseCount and can be above zero with nobody chosen.
void SVURContactViewController::pressCommitBtn() {
  if (!selectScrollView_ || selectScrollView_->count() == 0) return;
  // Each press drops the waiting commit and starts the 300 ms again, so presses at 0 and 200 ms
  // give a single commit at 500 ms and not two discussions.
  rt::cancelPreviousPerformRequests(this, kPickerCommitSelector);
  std::weak_ptr<SVURContactViewController> weak = self();
  rt::performAfterDelay(weak, kPickerCommitSelector, std::chrono::milliseconds(300), [weak] {
    if (auto screen = weak.lock()) screen->commitAllChanges();
  });
}

// Ids in the strip's order. Entries that are not SVFriendModel are skipped, so the list can be
// shorter than the strip's count.
std::vector<std::string> SVURContactViewController::chosenIds() const {
  std::vector<std::string> ids;
  if (!selectScrollView_) return ids;
  for (const auto& item : *selectScrollView_->friends())
    if (auto person = std::dynamic_pointer_cast<SVFriendModel>(item)) ids.push_back(relations::textOf(person->userId));
  return ids;
}

std::string SVURContactViewController::chosenNames() const {
  std::string names;
  if (!selectScrollView_) return names;
  for (const auto& item : *selectScrollView_->friends()) {
    auto person = std::dynamic_pointer_cast<SVFriendModel>(item);
    if (!person) continue;
    // The separator is added only once a name is present, so a skipped entry leaves no stray "、".
    if (!names.empty()) names += "、";
    names += person->userName();
  }
  return names;
}

// Runs after the delay set by pressCommitBtn and reads the strip at that moment, so a person added
// or removed in between is taken into account. Modes 1 and 2 keep the bar until the manager's
// report arrives; modes 6, 7 and 8 finish here.
void SVURContactViewController::commitAllChanges() {
  const auto ids = chosenIds();
  auto join = [](const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ",") + part;
    return joined;
  };
  switch (type) {
    case 1: {
      showWaitingWithTitle("请稍后...", true);
      // The members handed in by the opener join the chosen people: chosen 7 and 9 with member 3
      // are sent as "7,9,3". Duplicates are not filtered out.
      auto all = ids;
      if (members)
        for (const auto& item : *members)
          if (auto member = std::dynamic_pointer_cast<SVTableModel>(item)) all.push_back(relations::textOf(member->userId));
      // Kept in the user defaults because the invitation line is written only after the report,
      // when discussionStored and addOptNotice read the names back. Only chosen people are named
      // here, not the members added above.
      rt::UserDefaults::standard().setString(kDiscussionMembersKey, chosenNames());
      relations::withRelationsManager([&](relations::RelationsManager& manager) {
        manager.createDiscussion(join(all), discussionReport());
      });
      break;
    }
    case 2: {
      showWaitingWithTitle("请稍后...", true);
      rt::UserDefaults::standard().setString(kDiscussionMembersKey, chosenNames());
      // Stays a null Json when there is no discussion or it has no group id.
      const rt::Json groupId = currentDiscussion() && currentDiscussion()->groupId
                                   ? *currentDiscussion()->groupId
                                   : rt::Json();
      relations::withRelationsManager([&](relations::RelationsManager& manager) {
        manager.addDiscussionMembers(join(ids), groupId, discussionReport());
      });
      break;
    }
    case 6:
    case 8:
      // The strip may have emptied during the delay or hold no usable person; the picker then
      // stays open with its bar.
      if (ids.empty()) return;
      if (resendBlock) resendBlock(1, ids);
      removeTheSelectScrollView();
      break;
    case 7: {
      rt::NotificationCenter::defaultCenter().postNotificationName(kBindUser, nullptr, {{"userIdArray", ids}});
      if (auto navigation = navigationController())
        for (const auto& screen : navigation->viewControllers())
          if (screen->className() == kPickerLocationHome) {
            // Stop right after the pop, as it may change the list being walked. If no such screen
            // is in the stack, the bar is still removed below.
            navigation->popToViewController(screen, true);
            break;
          }
      removeTheSelectScrollView();
      break;
    }
    default:
      break;
  }
}

// The shared report of modes 1 and 2. It holds the screen weakly, so if the picker is gone by
// then, no alert, invitation line or navigation follows.
std::function<void(const relations::RelationsManager::Result&)>
SVURContactViewController::discussionReport() {
  std::weak_ptr<SVURContactViewController> weak = self();
  return [weak](const relations::RelationsManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    // Comes before the result is examined, so the waiting display from commitAllChanges ends on
    // failure too.
    screen->hide(false);
    auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(result.record);
    // A success without a discussion record counts as a failure, since the next steps need its
    // group id. The bar and the choice are left in place, so the user can confirm again.
    if (!result.ok || !discussion) {
      ui::AlertView::create("错误", result.error, nullptr, "确定")->show();
      return;
    }
    screen->discussionStored(discussion);
  };
}

// No caller: the picker's requests go through the relations manager; the
// tab's data controller sends none.
void SVURContactViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                                   const rt::Json&, const RequestResult&) {}
void SVURContactViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                                   const rt::Json&,
                                                   const std::optional<rt::Status>&) {}

// Chooses the next step by the screen directly under the picker: a discussion's information page
// is returned to, while a friend's page, or a screen that is not an information page, leads to the
// discussion's conversation.
void SVURContactViewController::discussionStored(const std::shared_ptr<SVModelDiscussInfo>& discussion) {
  auto navigation = navigationController();
  std::shared_ptr<ui::ViewController> below;
  if (navigation) {
    const auto& stack = navigation->viewControllers();
    // Starts at 1 because the root has nothing below it. If the picker is not in the stack,
    // `below` stays null and the conversation is opened.
    for (std::size_t i = 1; i < stack.size(); ++i)
      if (stack[i].get() == this) below = stack[i - 1];
  }
  auto* page = below && below->className() == InformationScreenInputs::kClassName
                   ? dynamic_cast<InformationScreenInputs*>(below.get())
                   : nullptr;
  if (page && page->type == InformationScreenInputs::kDiscussionChatPage) {
    // Back to the discussion's information page with its members as stored
    // now; the conversations below it show the line once they reload.
    std::weak_ptr<SVURContactViewController> weak = self();
    addOptNotice(discussion, [weak, discussion] {
      if (auto screen = weak.lock()) screen->returnToDiscussionPage(discussion);
    });
    return;
  }
  // The friend whose page led here is added to the names for the invitation line: stored "A、B" and
  // friend "C" become "A、B、C". This must happen before addOptNotice reads them.
  if (page && page->type == InformationScreenInputs::kFriendChatPage && page->members &&
      page->members->count() > 0) {
    auto first = page->members->objectAtIndexAs<SVFriendModel>(0);
    const std::string stored = rt::UserDefaults::standard().stringForKey(kDiscussionMembersKey).value_or("");
    if (first) rt::UserDefaults::standard().setString(kDiscussionMembersKey, stored + "、" + first->userName());
  }
  // Information pages of other types end here, without a line or a conversation; a null `page`
  // goes on.
  if (page && page->type != InformationScreenInputs::kFriendChatPage) return;
  std::weak_ptr<SVURContactViewController> weak = self();
  addOptNotice(discussion, [weak, discussion] {
    if (auto screen = weak.lock()) screen->pushNewCtroller(discussion);
  });
}

void SVURContactViewController::returnToDiscussionPage(
    const std::shared_ptr<SVModelDiscussInfo>& discussion) {
  auto navigation = navigationController();
  if (!navigation) return;
  // A copy, because popToViewController changes the navigation's own stack during the walk.
  const auto stack = navigation->viewControllers();
  bool conversations = false;
  for (const auto& screen : stack) {
    if (dynamic_cast<ConversationScreenInputs*>(screen.get())) {
      // One line per discussion, however many of its conversations are open.
      if (!conversations)
        rt::afterDelay(std::chrono::milliseconds(500), rt::mainQueue(), [] {
          rt::NotificationCenter::defaultCenter().postNotificationName(
              chat::ChatManager::kLoadChatDataNotification);
        });
      // Walking from the root, the first conversation schedules the reload and later ones are
      // passed over, so three open conversations still cause one notification.
      conversations = true;
      continue;
    }
    auto* info = screen->className() == InformationScreenInputs::kClassName
                     ? dynamic_cast<InformationScreenInputs*>(screen.get())
                     : nullptr;
    if (!info) continue;
    // Read from the store by group id, not taken from the record in the report. The page is told
    // of the change after the assignment and before it is shown again.
    info->members = relations::RelationReads::discussionMembers(
        relations::textOf(discussion->groupId));
    info->membersDidChange();
    navigation->popToViewController(screen, true);
    removeTheSelectScrollView();
    break;
  }
}

// Takes the names from the user defaults, so they must be stored before the call; a missing entry
// gives a line with no names.
void SVURContactViewController::addOptNotice(const std::shared_ptr<SVModelDiscussInfo>& discussion,
                                             std::function<void()> then) {
  const std::string names = rt::UserDefaults::standard().stringForKey(kDiscussionMembersKey).value_or("");
  // Stored before `then` opens the conversation, so it opens with the line.
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.addInformationLine(
        pickerFill(kInviteTip, names), relations::textOf(discussion->groupId),
        contacts::kDiscussionChat,
        [then = std::move(then)](const relations::RelationsManager::Result&) {
          // Runs whatever the result says, so a line that could not be written does not keep the
          // user from moving on.
          if (then) then();
        });
  });
}

// The bar sits in the window and would otherwise stay over the conversation just opened.
void SVURContactViewController::pushNewCtroller(const std::shared_ptr<SVModelDiscussInfo>& discussion) {
  contacts::openConversation(navigationController(), contacts::kDiscussionChat, discussion);
  removeTheSelectScrollView();
}

void SVURContactViewController::showUserInformationWithUserId(const std::string& userId) {
  auto person = relations::RelationReads::person(userId);
  // For a person not in the store, a record holding only the id is passed, so the page still knows
  // whom to show.
  if (!person) {
    person = SVFriendModel::create();
    person->userId = userId;
  }
  InformationScreenInputs::push(
      navigationController(),
      [person](InformationScreenInputs& inputs) {
        inputs.type = InformationScreenInputs::kPersonPage;
        inputs.model = person;
      },
      "详细信息");
}
