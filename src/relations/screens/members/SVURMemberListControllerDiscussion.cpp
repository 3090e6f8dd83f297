// The class member list's bottom bar: entering the class conversation, and
// starting a discussion with chosen classmates (the screen becomes a
// new-discussion picker with a strip of its own).

#include "common/alerts/SVFZAlertView.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/screens/contacts/ChosenMembersBar.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/members/SVURMemberListController.h"

namespace {

// Names the delayed confirm in pressCommitBtn; the cancel and the new request must use this same
// key, or an earlier request would stay pending.
constexpr const char* kMemberCommitSelector = "memberListCommit";

// A model that is not a class, or a class without a type, counts as not whole, so the bar then
// gets both buttons.
bool memberListWholeClass(const std::shared_ptr<SVModel>& model) {
  auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
  return info && info->classType && rt::intValue(*info->classType) == 1;
}

std::shared_ptr<ui::Button> memberListBarButton(const std::string& title, const ui::Rect& frame,
                                                const ui::Color& border) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  button->setTitleColor(ui::Color::rgb255(0, 110, 255), ui::ControlStateNormal);
  button->setBackgroundColor(ui::Color::clear());
  button->layer().setBorderWidth(0.5);
  button->layer().setBorderColor(border);
  return button;
}

}  // namespace

// Builds the bar that fits the current `comeFrom`: the two-button class bar for 3, the strip with
// its confirm button for 1, and nothing for other modes. It runs again from discussionGroup once
// the mode has changed, so the mode must be set before the call.
void SVURMemberListController::layoutBottomView() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // The buttons hang in this screen's own view tree, so their handlers hold the screen weakly; a
  // strong pointer would form a cycle and keep the screen alive.
  std::weak_ptr<SVURMemberListController> weak = self();
  if (comeFrom == 3) {
    bottomView_ = ui::View::make<ui::View>({0, screen.height - 50, 320, 50});
    bottomView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
    const bool whole = memberListWholeClass(model);
    const double width = tableView()->frame().size.width;
    // With no chat button beside it, the start button takes the full table width. Otherwise it
    // takes half: on a 320-point table that is 160, which is where the chat button begins.
    auto start = memberListBarButton(kStartDiscussion, {0, 0, whole ? width : width / 2, 50},
                                     ui::Color::rgb255(197, 197, 197));
    start->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto screen = weak.lock()) screen->discussionGroup();
        },
        ui::ControlEventTouchUpInside);
    bottomView_->addSubview(start);
    if (!whole) {
      auto chat = memberListBarButton(kClassChat, {160, 0, 160, 50}, ui::Color::rgb255(210, 210, 210));
      chat->addTarget(
          this,
          [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->joinClassContact();
          },
          ui::ControlEventTouchUpInside);
      bottomView_->addSubview(chat);
    }
    view()->addSubview(bottomView_);
    return;
  }
  if (comeFrom != 1) return;
  auto bar = ChosenMembersBar::make(std::static_pointer_cast<SelectScrollViewDelegate>(self()), "确定", this, [weak] {
    if (auto screen = weak.lock()) screen->pressCommitBtn();
  });
  selectView_ = bar.view;
  ownStrip_ = bar.strip;
  // `scrollView` is a weak pointer, so `ownStrip_` has to hold the strip; without it, strip()
  // could come back empty. From here on the same code serves the opener's strip and this one.
  scrollView = ownStrip_;
  commitBtn_ = bar.commit;
  view()->addSubview(selectView_);
}

void SVURMemberListController::joinClassContact() {
  contacts::openConversation(navigationController(), contacts::kClassChat, model);
}

// Turns the browsing screen into a picker in place, by laying a second table over the first. The
// mode check makes a repeated call do nothing, because `comeFrom` is already 1 by then.
void SVURMemberListController::discussionGroup() {
  if (comeFrom != 3) return;
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // The table starts 64 points down and leaves 38 free below it: on a screen 568 high it is 568 -
  // 64 - 38 = 466 high.
  pickerTable_ = ui::TableView::create({0, 64, 320, screen.height - 64 - 38}, ui::TableViewStyle::Plain);
  pickerTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  pickerTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
  view()->addSubview(pickerTable_);
  // The mode changes before layoutBottomView, which would otherwise build the browsing bar again,
  // and before the reload, so that the table's callbacks already see picker mode.
  comeFrom = 1;
  if (bottomView_) bottomView_->removeFromSuperview();
  bottomView_.reset();
  layoutBottomView();
  pickerTable_->reloadData();
}

// Takes the number from the strip itself, so no separate count has to be kept in step. Three
// chosen people give "确定(3)", none gives the bare "确定". Until the picker's bar exists there is no
// button, and the call does nothing.
void SVURMemberListController::changeMemberCount() {
  auto strip = scrollView.lock();
  if (!commitBtn_ || !strip) return;
  const int count = strip->count();
  commitBtn_->setTitle(count > 0 ? "确定(" + std::to_string(count) + ")" : "确定", ui::ControlStateNormal);
}

// Delays the commit by 200 ms and drops a request still waiting, so quick repeated taps lead to
// one creation instead of several. An empty strip starts nothing.
void SVURMemberListController::pressCommitBtn() {
  auto strip = scrollView.lock();
  if (!strip || strip->count() == 0) return;
  rt::cancelPreviousPerformRequests(this, kMemberCommitSelector);
  std::weak_ptr<SVURMemberListController> weak = self();
  rt::performAfterDelay(weak, kMemberCommitSelector, std::chrono::milliseconds(200), [weak] {
    if (auto screen = weak.lock()) screen->commitAllChanges();
  });
}

// Sends the people in the strip, followed by those in `members` if the opener passed them, as one
// comma-separated string: strip ids 12 and 34 with member 56 give "12,34,56". Entries of another
// model type are skipped.
void SVURMemberListController::commitAllChanges() {
  auto strip = scrollView.lock();
  if (!strip) return;
  showWaitingWithTitle(NSStringExtension::_tr("加载中..."), true);
  std::string ids;
  auto add = [&ids](const std::string& id) { ids += (ids.empty() ? "" : ",") + id; };
  for (const auto& item : *strip->friends())
    if (auto person = std::dynamic_pointer_cast<SVFriendModel>(item)) add(relations::textOf(person->userId));
  if (members)
    for (const auto& item : *members)
      if (auto member = std::dynamic_pointer_cast<SVTableModel>(item)) add(relations::textOf(member->userId));
  std::weak_ptr<SVURMemberListController> weak = self();
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    // The completion may arrive after the screen has gone, so it does nothing then. On success the
    // waiting view stays up, since discussionCreated still has a line to store and hides it
    // afterwards.
    manager.createDiscussion(ids, [weak](const relations::RelationsManager::Result& result) {
      auto screen = weak.lock();
      if (!screen) return;
      auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(result.record);
      if (result.ok && discussion) return screen->discussionCreated(discussion, result.members);
      screen->hide(false);
      // The alert is kept for a failure of the creation request itself; another failure just ends
      // the waiting view. The strip is not touched, so the user can confirm again with the same
      // choice.
      if (result.failedRequest == SVURContactDatasController::kCreateDiscussionType)
        SVFZAlertView::showWithTitle("温馨提示", kStartFailed, nullptr, "确定");
    });
  });
}

// For the signed-in user 1 and members 1, 2 "A" and 3 "B", the line reads "你邀请A、B加入讨论组". The
// separator goes in only once a name is there, so none leads the list.
std::string SVURMemberListController::inviteLineFor(const SVDiscussionMembers& members, const std::string& myId) {
  std::string names;
  for (const auto& item : members) {
    auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item);
    if (!member || relations::textOf(member->userId) == myId) continue;
    names += (names.empty() ? "" : "、") + relations::textOf(member->userName);
  }
  std::string line = kInviteLine;
  // The search runs on the fresh template, before names are inserted, so it finds the template's
  // own placeholder, and a name containing the same two characters is left as it is.
  line.replace(line.find("%@"), 2, names);
  return line;
}

void SVURMemberListController::discussionCreated(
    const std::shared_ptr<SVModelDiscussInfo>& discussion,
    const std::shared_ptr<SVDiscussionMembers>& members) {
  const std::string myId = UserSession::currentUserId().value_or("");
  // A missing member list is replaced by an empty one. That temporary lives until the end of the
  // full expression, so the reference passed to inviteLineFor stays valid during the call.
  const std::string line =
      inviteLineFor(members ? *members : *SVModel::make<SVDiscussionMembers>(), myId);
  std::weak_ptr<SVURMemberListController> weak = self();
  // The conversation opens once its line is stored.
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    // The discussion is captured strongly because the completion needs it after this method has
    // returned; the screen is captured weakly and may have closed meanwhile.
    manager.addInformationLine(line, relations::textOf(discussion->groupId),
                               contacts::kDiscussionChat,
                               [weak, discussion](const relations::RelationsManager::Result&) {
                                 auto screen = weak.lock();
                                 if (!screen) return;
                                 screen->hide(false);
                                 contacts::openConversation(screen->navigationController(),
                                                            contacts::kDiscussionChat, discussion);
                               });
  });
}

// Looks the id up among the loaded members; if it occurs twice, the last entry wins. An unknown
// id, or a list not loaded yet, gets a new model carrying just the id, so the detail page can
// still be opened.
void SVURMemberListController::showUserInformationWithUserId(const std::string& userId) {
  std::shared_ptr<SVFriendModel> person;
  if (memberModels_)
    for (const auto& item : *memberModels_) {
      auto one = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (one && relations::textOf(one->userId) == userId) person = one;
    }
  if (!person) {
    person = SVFriendModel::create();
    person->userId = userId;
  }
  openPerson(person, type == kFamily ? InformationScreenInputs::kFamilyPage
                                     : InformationScreenInputs::kMemberPage);
}
