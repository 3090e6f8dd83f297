// The chat details rows of the detail page (a class, group, discussion or
// friend conversation): the class or group itself, the pin and alert
// switches, and clearing the conversation's history, on the chat store.

#include <fmt/format.h>

#include "chat/manager/ChatManager.h"
#include "chat/store/SessionHistory.h"
#include "common/photo/SVPhotoView.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/views/Window.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/school/SchoolModel.h"
#include "relations/screens/detail/SVURInformationVC.h"
#include "request/session/SVUserController.h"

namespace {

// Reports the tapped button of the clear sheet to the page, by the sheet's tag.
class DetailClearSheetDelegate : public ui::ActionSheetDelegate {
 public:
  // The page keeps this delegate in clearSheetDelegate_, so it points back weakly; strong pointers
  // both ways could keep the two alive for good.
  explicit DetailClearSheetDelegate(std::weak_ptr<SVURInformationVC> page) : page_(std::move(page)) {}
  // The sheet's tag goes along with the index, because the page learns from it which kind of
  // conversation to clear.
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long index) override {
    if (auto page = page_.lock()) page->clearSheetClicked(static_cast<int>(sheet.tag()), index);
  }

 private:
  std::weak_ptr<SVURInformationVC> page_;
};

}  // namespace

// These are the wire numbers of ConversationKind, and they match the ones sendMessage uses: 4 for
// a class, 1 for a group, 2 for a discussion, 0 for a person. Change both places together.
int SVURInformationVC::ToSessionType(PageType pageType) {
  switch (pageType) {
    case kClassChatPage:
      return 4;
    case kGroupChatPage:
      return 1;
    case kDiscussionChatPage:
      return 2;
    case kPublicAccountPage:
    case kFriendChatPage:
      return 0;
    default:
      // Other page types are shifted down by 5, so a type numbered 8 would give 3. The result can
      // be a number with no matching kind, which is why callers pass it through fromWire and stop
      // when that is empty.
      return static_cast<int>(pageType) - 5;
  }
}

// The page's record for the given type supplies the id, and the conversation is read by kind and
// id. The result is null when the record is missing or the type isn't one of the four handled
// here, so callers must test it.
std::shared_ptr<SessionHistory> SVURInformationVC::getSessionHistroyWithChatType(
    PageType pageType) const {
  std::int64_t relationId = 0;
  if (pageType == kClassChatPage) {
    // The record is kept under a more general type, so the cast also catches a record of the wrong
    // class, not just a missing one.
    auto info = std::dynamic_pointer_cast<SVModelClassInfo>(classInfo);
    if (!info) return nullptr;
    relationId = integerOf(info->classId);
  } else if (pageType == kGroupChatPage) {
    auto info = std::dynamic_pointer_cast<SVModelGroupInfo>(groupInfo);
    if (!info) return nullptr;
    relationId = integerOf(info->groupId);
  } else if (pageType == kDiscussionChatPage) {
    auto info = discussionRecord();
    if (!info) return nullptr;
    relationId = integerOf(info->groupId);
  } else if (pageType == kFriendChatPage) {
    auto record = person();
    if (!record) return nullptr;
    relationId = integerOf(record->userId);
  } else {
    return nullptr;
  }
  const auto kind = fromWire<ConversationKind>(ToSessionType(pageType));
  if (!kind) return nullptr;
  // The id is narrowed to 32 bits to look up the conversation, so relation ids must fit that
  // range.
  return chat::ChatManager::readConversation(*kind, static_cast<int32_t>(relationId));
}

// The pin is read from institutionId, where 1 means pinned. A conversation that isn't stored
// counts as not pinned.
bool SVURInformationVC::getSessionHistoryTopStatus() const {
  auto session = getSessionHistroyWithChatType(type);
  return session && session->institutionId == 1;
}

// A cell is first brought back to a blank state, then filled by section. Class and group pages
// have an information section before the settings; discussion and friend pages start with the
// settings.
std::shared_ptr<ui::TableViewCell> SVURInformationVC::chatCell(ui::TableView& table, const ui::IndexPath& path) {
  const bool classOrGroup = type == kClassChatPage || type == kGroupChatPage;
  // The two layouts use separate identifiers, so a cell is reused only among pages of its own
  // kind.
  const std::string identifier = classOrGroup ? "ClassInfoTypeCell" : "ChatDetailType";
  auto cell = table.dequeueReusableCellWithIdentifier(identifier);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    // The switch is 60 wide and sits against the right edge: on a screen 375 wide it starts at
    // 315.
    auto toggle = ui::Switch::create(ui::RectMake(ui::Screen::mainScreen().bounds().width() - 60, 10, 60, 30));
    toggle->setTag(kSwitchTag);
    // The switch is added to the cell and not to its content view, so the clean-up below, which
    // empties the content view, leaves it in place for reuse.
    cell->addSubview(toggle);
  }
  // The list is copied before the loop, because removing a view changes the content view's own
  // list.
  const auto added = cell->contentView()->subviews();
  for (const auto& sub : added)
    if (sub != cell->textLabel() && sub != cell->imageView()) sub->removeFromSuperview();
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->textLabel()->setText("");
  auto toggle = std::dynamic_pointer_cast<ui::Switch>(cell->viewWithTag(kSwitchTag));
  // The handler from an earlier use must go first, or one change of a reused switch would run two
  // handlers.
  toggle->removeTarget(this);
  // The switch stays hidden unless wire shows it, so information and clear rows don't inherit one
  // from a reused cell.
  toggle->setHidden(true);
  // titleArray_ must have an entry for each section and row the table asks for, including the
  // information row, as the index isn't checked here.
  const std::string& title = titleArray_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
  // This helper borrows locals by reference and is called only within this method. The handler it
  // installs outlives the call, so that one captures just the weak page and the pin flag, by
  // value.
  auto wire = [&](bool pin) {
    toggle->setHidden(false);
    // The pin state belongs to this conversation, but the alert state comes from the user
    // controller and isn't looked up by conversation.
    toggle->setOn(pin ? getSessionHistoryTopStatus() : SVUserController::SObject()->shackON());
    toggle->addTarget(this, [weak, pin](ui::Control& sender) {
      auto page = weak.lock();
      auto* on = dynamic_cast<ui::Switch*>(&sender);
      if (!page || !on) return;
      if (pin) {
        page->zhiding(*on);
      } else {
        page->alarm(*on);
      }
    }, ui::ControlEventValueChanged);
  };
  // With the information row in section 0, the settings move to section 1; without it they are
  // section 0.
  const int settings = classOrGroup ? 1 : 0;
  if (classOrGroup && path.section == 0) {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto photo = ui::View::make<SVPhotoView>(ui::RectMake(10, 10, 60, 60));
    cell->contentView()->addSubview(photo);
    auto name = ui::Label::create(ui::RectMake(80, 20, 240, 25));
    name->setBackgroundColor(ui::Color::clear());
    name->setFont(ui::Font::boldSystemFont(18));
    name->setTextColor(ui::Color::black());
    cell->contentView()->addSubview(name);
    auto second = ui::Label::create(ui::RectMake(80, 45, 240, 25));
    second->setBackgroundColor(ui::Color::clear());
    second->setTextColor(ui::Color::black());
    second->setFont(ui::Font::systemFont(14));
    cell->contentView()->addSubview(second);
    if (type == kGroupChatPage) {
      // The default picture is set first, so it remains when the record is missing or has no
      // avatar address.
      photo->setImage(ui::Image::named("svfz_icon_header"), false);
      if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(groupInfo)) {
        const std::string avatar = relations::textOf(group->groupAvatar);
        if (!avatar.empty()) photo->setImageURLForURL(avatar);
        name->setText(relations::textOf(group->groupName));
      }
    } else if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(classInfo)) {
      // Class type "5" gets a fixed local picture and its avatar field is ignored; other classes
      // use the avatar when there is one.
      if (relations::textOf(info->classType) == "5") {
        photo->imageView()->setImage(ui::Image::named("SVURContactListTeacher"));
      } else {
        photo->setImage(ui::Image::named("svfz_icon_header"), false);
        const std::string avatar = relations::textOf(info->classAvatar);
        if (!avatar.empty()) photo->setImageURLForURL(avatar);
      }
      name->setText(relations::textOf(info->className_));
      // The second line is filled only for a class with a school; for a group it stays empty.
      if (auto school = info->schoolModel()) second->setText(relations::textOf(school->schoolName));
    }
  } else if (path.section == settings) {
    cell->textLabel()->setText(title);
    cell->textLabel()->setTextColor(ui::Color::black());
    if (!classOrGroup) cell->textLabel()->setFont(ui::Font::systemFont(16));
    // Row 0 of the settings is the pin switch, and any later row is the alert switch.
    wire(path.row == 0);
  } else {
    cell->textLabel()->setText(title);
    cell->textLabel()->setTextColor(ui::Color::black());
    if (!classOrGroup) cell->textLabel()->setFont(ui::Font::systemFont(16));
  }
  return cell;
}

// The section numbers must match chatCell. Class and group pages have information in 0, settings
// in 1 and clearing in 2; the others have settings in 0 and clearing in 1. Taps on settings rows
// do nothing, as their switches handle themselves.
void SVURInformationVC::chatRowTapped(const ui::IndexPath& path) {
  if (type == kClassChatPage || type == kGroupChatPage) {
    if (path.section == 0 && path.row == 0) {
      // The chat page type is changed to the matching information type, so the pushed screen shows
      // the class or group and not the chat settings again.
      const PageType infoType = type == kClassChatPage ? kClassPage : kGroupPage;
      auto record = type == kClassChatPage ? classInfo : groupInfo;
      pushScreen<InformationScreenInputs>(kScreen, [infoType, record](InformationScreenInputs& inputs) {
        inputs.type = infoType;
        inputs.model = record;
      });
    } else if (path.section == 2 && path.row == 0) {
      showActionSheetWithSessionType(type == kClassChatPage ? kClearClassTag : kClearGroupTag);
    }
  } else if (path.section == 1 && path.row == 0) {
    showActionSheetWithSessionType(type == kDiscussionChatPage ? kClearDiscussionTag
                                                               : kClearFriendTag);
  }
}

// The id, name and picture are gathered from the record that fits the page type and handed over in
// a single call. The switch has already changed when this runs, so isOn is the wanted state, not
// the old one.
void SVURInformationVC::zhiding(ui::Switch& sender) {
  // The switch says what the conversation becomes: pinned or not. A pin of a
  // conversation not stored yet makes it, named and pictured as the page shows it.
  const auto kind = fromWire<ConversationKind>(ToSessionType(type));
  auto manager = chat::ChatManager::current();
  // Without a known kind or a current chat manager there is nowhere to store the pin, so nothing
  // is written.
  if (!kind || !manager) return;
  std::int64_t peerId = 0;
  std::string name;
  std::string avatar;
  if (type == kFriendChatPage) {
    if (auto record = person()) {
      peerId = integerOf(record->userId);
      name = record->displayName();
      avatar = relations::textOf(record->avatar);
    }
  } else if (type == kDiscussionChatPage) {
    if (auto info = discussionRecord()) {
      peerId = integerOf(info->groupId);
      name = relations::textOf(info->groupName);
      avatar = relations::textOf(info->groupAvatar);
    }
  } else if (type == kClassChatPage) {
    if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(classInfo)) {
      peerId = integerOf(info->classId);
      name = relations::textOf(info->className_);
      avatar = relations::textOf(info->classAvatar);
    }
  } else if (auto info = std::dynamic_pointer_cast<SVModelGroupInfo>(groupInfo)) {
    peerId = integerOf(info->groupId);
    name = relations::textOf(info->groupName);
    avatar = relations::textOf(info->groupAvatar);
  }
  manager->setConversationPinned(*kind, static_cast<int32_t>(peerId), sender.isOn(), std::move(name),
                                 std::move(avatar), {});
}

void SVURInformationVC::alarm(ui::Switch& sender) {
  // Vibration and sound both follow the switch.
  auto users = SVUserController::SObject();
  // chatCell reads back only shackON, so the two settings must be written together for the switch
  // to speak for both.
  users->setShackON(sender.isOn());
  users->setVideoON(sender.isOn());
}

// The sheet only asks. The answer reaches clearSheetClicked through the delegate, with the tag
// saying which conversation was meant.
void SVURInformationVC::showActionSheetWithSessionType(int tag) {
  auto sheet = ui::ActionSheet::create("", nullptr, "取消", "清空聊天记录", {});
  auto delegate = std::make_shared<DetailClearSheetDelegate>(self<SVURInformationVC>());
  sheet->setDelegate(delegate);
  sheet->setTag(tag);
  // The member keeps the delegate alive after this method returns; the local pointer alone would
  // end here while the sheet is still open.
  clearSheetDelegate_ = delegate;
  sheet->showInView(ui::Window::keyWindow());
}

// The tag is turned back into a page type, from which both the kind and the stored conversation
// are found. An unknown tag ends the method before anything is cleared.
void SVURInformationVC::clearSheetClicked(int tag, long buttonIndex) {
  PageType pageType = kPersonPage;
  switch (tag) {
    case kClearFriendTag:
      pageType = kFriendChatPage;
      break;
    case kClearClassTag:
      pageType = kClassChatPage;
      break;
    case kClearDiscussionTag:
      pageType = kDiscussionChatPage;
      break;
    case kClearGroupTag:
      pageType = kGroupChatPage;
      break;
    default:
      return;
  }
  // Button 1 is cancel; the clear button is 0.
  if (buttonIndex == 1) return;
  const auto kind = fromWire<ConversationKind>(ToSessionType(pageType));
  auto session = getSessionHistroyWithChatType(pageType);
  auto manager = chat::ChatManager::current();
  // A conversation that was never stored gives a null session, and then there is no history to
  // clear.
  if (!kind || !session || !manager) return;
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  // The peer's id is taken from the stored conversation, so what is cleared is the conversation
  // that was just read.
  manager->clearConversation(*kind, session->userId, [weak](const chat::ChatResult& result) {
    auto page = weak.lock();
    // Only a successful clear is announced, so listeners don't empty their lists while the history
    // is still stored.
    if (page && result.ok) page->postClearMessageNotification();
  });
}

// The page is sent as the notification's object, so an observer can tell which detail page cleared
// its history.
void SVURInformationVC::postClearMessageNotification() {
  rt::NotificationCenter::defaultCenter().postNotificationName(kClearedNotification, self<SVURInformationVC>());
}
