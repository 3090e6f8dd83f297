// The header of the detail page: the coloured card of persons, classes,
// groups, discussions and accounts; the name bar and member grid of a
// discussion's chat details, with the creator's edit mode; the friend's
// button of a friend's chat details.

#include <fmt/format.h>

#include <cmath>

#include "common/area/SVReadAreaDatabase.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/photo/SVPhotoView.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/school/SchoolModel.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/SVURUserInfoButton.h"
#include "relations/screens/detail/SVURInformationVC.h"

namespace {

const ui::Color kHeaderSecondary = ui::Color::rgb255(214, 231, 246);
const ui::Color kHeaderDetailsGround = ui::Color::rgb255(235, 235, 241);
const ui::Color kHeaderLine = ui::Color::rgb255(223, 223, 221);
constexpr const char* kHeaderPlaceholder = "svfz_icon_header";
constexpr const char* kHeaderShakeKey = "shakeAnimation";

std::shared_ptr<ui::Label> detailHeaderLabel(const ui::Rect& frame, const ui::Color& color, const ui::Font& font) {
  auto label = ui::Label::create(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(font);
  return label;
}

// Lays cells in four columns, 70 points apart, with rows 95 points apart. Index 5 is column 1 of
// row 1, so its frame starts at x = 70 + 25 = 95 and y = 95 + 27 = 122. The index is the button's
// place in buttonArray_, so a member's place in the list decides where it is drawn.
ui::Rect detailGridFrame(std::size_t i) {
  return ui::RectMake(70.0 * static_cast<double>(i % 4) + 25, 95.0 * static_cast<double>(i / 4) + 27, 60, 75);
}

// Rounds the button count up to whole rows, then allows 75 points a row and a 20 point gap around
// and between them. Five buttons need two rows: 150 + 60 = 210. The row step in detailGridFrame is
// the same 75 + 20, so a change to one needs a change to the other.
double detailGridHeight(std::size_t buttons) {
  const double rows = std::ceil(static_cast<double>(buttons) / 4.0);
  return 75 * rows + 20 * (rows + 1);
}

}  // namespace

// Looks the button up by address with find, so asking about a button that never shook adds no
// entry to shakes_. An entry whose animation was removed still exists, and the key lookup then
// decides the answer.
std::optional<LayerAnimation> SVURInformationVC::shakeAnimationOf(const ui::View& button) const {
  auto found = shakes_.find(&button);
  if (found == shakes_.end()) return std::nullopt;
  return found->second.animationForKey(kHeaderShakeKey);
}

// Picks the header by page type. The class and group chat pages get just a 17 point strip, as wide
// as the table or 320 when there is no table yet. An unlisted type gets no header at all.
std::shared_ptr<ui::View> SVURInformationVC::layoutTableViewHeaderView() {
  switch (type) {
    case kPersonPage:
    case kFamilyPage:
    case kMemberPage:
    case kClassPage:
    case kGroupPage:
    case kDiscussionPage:
    case kPublicAccountPage:
      return cardHeader();
    case kDiscussionChatPage:
      return discussionGrid();
    case kFriendChatPage:
      return friendHeader();
    case kClassChatPage:
    case kGroupChatPage:
      return ui::View::create(ui::RectMake(0, 0, mainTableView_ ? mainTableView_->frame().width() : 320, 17));
    default:
      return nullptr;
  }
}

// Builds the card in two steps: the avatar, name and second line are placed for all card types,
// then the branch for the page type fills them and adds what it needs. When the model has another
// class than the branch expects, the card keeps its placeholder image and empty labels.
std::shared_ptr<ui::View> SVURInformationVC::cardHeader() {
  const double width = ui::Screen::mainScreen().bounds().width();
  auto header = ui::View::create(ui::RectMake(0, 0, width, 190));
  // This first colour stays for the person, family and member pages; the tests below replace it
  // for the other card types.
  ui::Color ground = ui::Color::rgb255(56, 186, 160);
  if (type == kClassPage) ground = ui::Color::rgb255(119, 179, 75);
  if (type == kGroupPage || type == kDiscussionPage) ground = ui::Color::rgb255(228, 200, 89);
  if (type == kPublicAccountPage) ground = ui::Color::rgb255(81, 157, 221);
  header->setBackgroundColor(ground);

  auto avatar = ui::View::make<SVPhotoView>(ui::RectMake(width / 2 - 31.5, 30, 65, 65));
  avatar->layer().setMasksToBounds(true);
  avatar->layer().setCornerRadius(8);
  // Set before any load, so the placeholder remains when the record has no avatar address.
  avatar->setImage(ui::Image::named(kHeaderPlaceholder), false);
  header->addSubview(avatar);
  // Captures the avatar by reference, which works because the lambda is called only while this
  // method runs. An empty address is skipped and leaves the current image alone.
  auto load = [&avatar](const SVField& url) {
    const std::string text = relations::textOf(url);
    if (!text.empty()) avatar->setImageURLForURL(text);
  };
  auto name = detailHeaderLabel(ui::RectMake(0, 112, width, 15), ui::Color::whiteColor(), ui::Font::boldSystemFont(15));
  header->addSubview(name);
  auto second = detailHeaderLabel(ui::RectMake(0, 138, width, 14), kHeaderSecondary, ui::Font::systemFont(13));
  header->addSubview(second);

  // Person pages have two possible sources: a friend record from person(), or a discussion member
  // held directly in model. The member branch is tried only when person() gives nothing.
  if (isPersonPage()) {
    auto account = detailHeaderLabel(ui::RectMake(0, 138, width, 14), kHeaderSecondary, ui::Font::systemFont(13));
    if (auto friendRecord = person()) {
      load(friendRecord->avatar);
      const std::string userName = relations::textOf(friendRecord->userName_);
      const std::string realName = relations::textOf(friendRecord->realName);
      // Falls back from user name to real name, and to a single space when both are empty.
      name->setText(!userName.empty() ? userName : !realName.empty() ? realName : " ");
      account->setText(fmt::format("莱帕号:{}", relations::textOf(friendRecord->userId)));
      // The account label takes the line at y = 138, so the second label, created at that same
      // place, has to move down or the two texts would overlap.
      second->setFrame(ui::RectMake(0, 161, width, 14));
      // Only the text "1" gives the first word; any other text gives the second.
      const std::string sexWord = relations::textOf(friendRecord->sex) == "1" ? "男" : "女";
      const std::string address = relations::textOf(friendRecord->nowAddress);
      // Without an address the line is the sex word alone. With one, the code is turned into an
      // area name and the line reads sex word, comma, area.
      if (address.empty()) {
        second->setText(sexWord);
      } else {
        // An area code the table does not know leaves the line empty.
        auto area = SVReadAreaDatabase::queryFullAreaStringWithAreaCode(rt::longLongValue(rt::Json(address)),
                                                                        std::nullopt);
        if (area && !area->empty()) second->setText(fmt::format("{},{}", sexWord, *area));
      }
      header->addSubview(account);
    } else if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(model)) {
      load(member->avatar);
      name->setText(relations::textOf(member->userName));
      account->setText(fmt::format("莱帕号:{}", relations::textOf(member->userId)));
      second->setFrame(ui::RectMake(0, 162, width, 14));
      header->addSubview(account);
    }
  } else if (type == kClassPage) {
    second->setTextColor(ui::Color::rgb255(211, 228, 207));
    if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model)) {
      // Class type "5" shows a bundled picture and never reads the class's own avatar.
      if (relations::textOf(info->classType) == "5") {
        avatar->setImage(ui::Image::named("SVURContactListTeacher"), false);
      } else {
        load(info->classAvatar);
      }
      name->setText(relations::textOf(info->className_));
      second->setText(fmt::format("莱帕号:{}", relations::textOf(info->classId)));
      auto school = detailHeaderLabel(ui::RectMake(0, 162, width, 14), kHeaderSecondary, ui::Font::systemFont(13));
      if (auto schoolModel = info->schoolModel()) school->setText(relations::textOf(schoolModel->schoolName));
      header->addSubview(school);
    }
  } else if (type == kGroupPage) {
    second->setTextColor(ui::Color::rgb255(248, 237, 208));
    if (auto group = groupRecord()) {
      load(group->groupAvatar);
      name->setText(relations::textOf(group->groupName));
      second->setText(fmt::format("莱帕号:{}", relations::textOf(group->groupId)));
    }
  } else if (type == kDiscussionPage) {
    if (auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(model)) {
      load(info->groupAvatar);
      std::string title = relations::textOf(info->groupName);
      // A discussion without a name is titled with the user names of its stored members, in stored
      // order. They are read from RelationReads by group id, and entries of another class are
      // passed over.
      if (title.empty()) {
        if (auto stored = relations::RelationReads::discussionMembers(relations::textOf(info->groupId))) {
          for (const auto& item : stored->items())
            if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item))
              title += relations::textOf(member->userName) + "、";
        }
      }
      name->setText(title);
      second->setText(fmt::format("莱帕号:{}", relations::textOf(info->groupId)));
    }
  } else if (type == kPublicAccountPage) {
    reloadTitle();
    if (auto account = publicRecord()) {
      name->setTextAlignment(ui::TextAlignment::Left);
      name->setText(relations::textOf(account->publicName));
      // The fitted width is needed to place the badge, so the text has to be set before this call
      // and the final frame after it.
      name->sizeToFit();
      const double nameWidth = name->frame().width();
      // Places name and badge as one group around x = 160. A name 60 points wide runs from 121 to
      // 181, the badge starts 3 points later at 184 and ends at 199, and the middle of 121 and 199
      // is 160.
      name->setFrame(ui::RectMake(151 - nameWidth / 2, 112, nameWidth, 15));
      auto badge = ui::ImageView::create(ui::Image::named("publicV"));
      badge->setFrame(ui::RectMake(name->frame().maxX() + 3, 112.3, 15, 15));
      header->addSubview(badge);
      load(account->avatar);
      second->setText(fmt::format("莱帕号:{}", relations::textOf(account->publicId)));
    }
  }
  return header;
}

// Answers from the stored member record of the current user: role "3" counts as creator. It is
// false when there is no discussion or no such record. The grid uses it to decide whether there is
// a delete button, and editButton and layOutGrid use it to count the control buttons.
bool SVURInformationVC::iAmDiscussionCreatorMember() const {
  auto info = discussionRecord();
  if (!info) return false;
  auto mine = relations::RelationReads::discussionMember(currentUserId(), relations::textOf(info->groupId));
  return mine && relations::textOf(mine->role) == "3";
}

// Builds the name bar and the grid afresh and keeps both in fields, because later edits change
// these same views through layOutGrid. Grid buttons stand in the order of the member list,
// followed by the add button and, for the creator, the delete button.
std::shared_ptr<ui::View> SVURInformationVC::discussionGrid() {
  const double width = ui::Screen::mainScreen().bounds().width();
  // The height of 100 is provisional; the real one is known only after the buttons are counted and
  // is set at the end.
  subview_ = ui::View::create(ui::RectMake(0, 0, width, 100));
  subview_->setBackgroundColor(kHeaderDetailsGround);
  // The handlers capture this weak pointer. The page holds subview_, which holds the buttons and
  // their handlers, so a strong pointer in a handler would form a cycle and keep the page alive.
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();

  nameBtn_ = ui::Button::create(ui::RectMake(0, 17, width, 40));
  nameBtn_->setBackgroundColor(ui::Color::whiteColor());
  nameBtn_->addTarget(this, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->changeDiscussionName();
  }, ui::ControlEventTouchUpInside);
  auto caption = ui::Label::create(ui::RectMake(0, 0, 100, 40));
  caption->setText("   讨论组名称");
  caption->setBackgroundColor(ui::Color::clear());
  caption->setTextColor(ui::Color::lightGray());
  caption->setFont(ui::Font::systemFont(16));
  nameBtn_->addSubview(caption);
  auto line = ui::View::create(ui::RectMake(0, 39.5, width, 0.5));
  line->setBackgroundColor(kHeaderLine);
  nameBtn_->addSubview(line);
  auto arrow = ui::ImageView::create(ui::Image::named("VWURClassNotificationArrow"));
  arrow->setFrame(ui::RectMake(290, 12, 10, 15));
  nameBtn_->addSubview(arrow);
  nameLabel_ = ui::Label::create(ui::RectMake(110, 0, 170, 40));
  nameLabel_->setFont(ui::Font::systemFont(16));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  nameLabel_->setTextAlignment(ui::TextAlignment::Right);
  auto info = discussionRecord();
  const std::string groupName = info ? relations::textOf(info->groupName) : std::string();
  // An unnamed discussion shows a fixed word for "not named" in place of an empty label.
  nameLabel_->setText(groupName.empty() ? "未命名" : groupName);
  nameBtn_->addSubview(nameLabel_);
  subview_->addSubview(nameBtn_);

  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 57, width, 100));
  scrollView_->setBackgroundColor(ui::Color::whiteColor());
  scrollView_->setPagingEnabled(false);
  scrollView_->setScrollEnabled(true);
  // A tap on the grid's ground leaves edit mode, the counterpart of the long press that starts it.
  scrollView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto page = weak.lock()) page->endEditing();
      }));
  // Both are emptied together. shakes_ is keyed by button address, so an entry left from an
  // earlier grid could be taken for a new button that happens to get the same address.
  buttonArray_.clear();
  shakes_.clear();

  auto list = memberList();
  const std::size_t memberCount = list ? list->count() : 0;
  const bool creator = iAmDiscussionCreatorMember();
  // One add button always follows the members, and the creator gets a delete button after it. Six
  // members seen by the creator make 8 buttons: 0 to 5 are members, 6 adds, 7 deletes.
  const std::size_t n = memberCount + 1 + (creator ? 1 : 0);
  const bool owner = isDiscussionOwner(discussion);
  for (std::size_t i = 0; i < n; ++i) {
    auto button = ui::View::make<SVURUserInfoButton>(detailGridFrame(i));
    // The tag carries the grid position, which pressUserInfoButton subtracts kGridTag from to find
    // the member.
    button->setTag(kGridTag + static_cast<int>(i));
    button->setBackgroundColor(ui::Color::clear());
    button->layer().setCornerRadius(10);
    button->setClipsToBounds(false);
    auto badge = ui::Button::create(ui::RectMake(0, 0, 25, 25));
    badge->setTag(kBadgeTag);
    badge->setBackgroundImage(ui::Image::named("del"), ui::ControlStateNormal);
    badge->addTarget(this, [weak](ui::Control& sender) {
      if (auto page = weak.lock()) page->deleteUser(sender);
    }, ui::ControlEventTouchUpInside);
    // The badge exists on all buttons, the two controls included, but stays hidden until
    // editButton shows it on the removable members.
    badge->setHidden(true);
    button->addSubview(badge);
    scrollView_->addSubview(button);
    buttonArray_.push_back(button);
    if (i < memberCount) {
      auto member = list->objectAtIndexAs<SVDiscussionMember>(i);
      // Only the owner's member buttons get the long press, so nobody else can start edit mode
      // that way.
      if (owner) {
        button->addGestureRecognizer(ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(
            this, [weak](ui::GestureRecognizer& recognizer) {
              // Acts on the start of the press alone, so later states of the same press do not
              // start the shaking again.
              if (recognizer.state() != ui::GestureRecognizerState::Began) return;
              if (auto page = weak.lock()) page->beginEditing();
            }));
      }
      button->addTarget(this, [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->pressUserInfoButton(sender);
      }, ui::ControlEventTouchUpInside);
      // A list entry that is not a discussion member leaves a blank button, but it still takes its
      // place, so that grid positions and list positions stay equal.
      if (member) {
        button->nameLabel()->setText(relations::textOf(member->userName));
        button->setAvatarURL(relations::textOf(member->avatar));
      }
    } else if (i == memberCount) {
      button->addTarget(this, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->pressAddButton();
      }, ui::ControlEventTouchUpInside);
      button->iconImage()->setImage(ui::Image::named("tj"));
    } else {
      button->addTarget(this, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->pressDeleteButton();
      }, ui::ControlEventTouchUpInside);
      button->iconImage()->setImage(ui::Image::named("sc"));
    }
  }
  const double height = detailGridHeight(n);
  scrollView_->setContentSize({width, height});
  // Frame and content have the same height, so the grid itself has nothing to scroll vertically;
  // the table scrolls the whole header.
  scrollView_->setFrame(ui::RectMake(0, 57, width, height));
  // 73 points are added to the grid: 17 above the name bar, 40 for the bar and 16 below the grid.
  // With 8 buttons the grid is 210 high and the header 283. layOutGrid reaches the same sum as 57
  // + height + 16.
  subview_->setFrame(ui::RectMake(0, 0, width, height + 40 + 33));
  subview_->addSubview(scrollView_);
  return subview_;
}

// Shows one friend and an add button in a white bar. The height of 128 is 17 above the bar, 95 for
// the bar and 16 below. The friend's button needs no grid tag, because pressUserInfoButton reads
// person() on this page type.
std::shared_ptr<ui::View> SVURInformationVC::friendHeader() {
  const double width = ui::Screen::mainScreen().bounds().width();
  auto header = ui::View::create(ui::RectMake(0, 0, width, 128));
  header->setBackgroundColor(kHeaderDetailsGround);
  auto bar = ui::View::create(ui::RectMake(0, 17, width, 95));
  bar->setBackgroundColor(ui::Color::whiteColor());
  bar->layer().setBorderWidth(0.5);
  bar->layer().setBorderColor(kHeaderLine);
  header->addSubview(bar);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  auto button = ui::View::make<SVURUserInfoButton>(ui::RectMake(10, 15, 60, 75));
  button->addTarget(this, [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->pressUserInfoButton(sender);
  }, ui::ControlEventTouchUpInside);
  if (auto friendRecord = person()) {
    button->setAvatarURL(relations::textOf(friendRecord->avatar));
    button->nameLabel()->setText(friendRecord->displayName());
  }
  bar->addSubview(button);
  auto add = ui::Button::create(ui::RectMake(85, 15, 60, 60));
  add->setBackgroundImage(ui::Image::named("tj"), ui::ControlStateNormal);
  add->addTarget(this, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->pressAddButton();
  }, ui::ControlEventTouchUpInside);
  bar->addSubview(add);
  return header;
}

// ---- edit mode

void SVURInformationVC::beginEditing() {
  // The flag is set along with the visible change, since pressUserInfoButton and pressDeleteButton
  // choose what to do from it.
  editting_ = true;
  editButton();
}

void SVURInformationVC::endEditing() {
  editting_ = false;
  recoverButton();
}

// The delete button works as a switch: the first press shows the badges, the next one hides them.
// The removal itself happens in deleteUser, when a badge is pressed.
void SVURInformationVC::pressDeleteButton() {
  editting_ = !editting_;
  if (editting_) {
    editButton();
  } else {
    recoverButton();
  }
}

void SVURInformationVC::editButton() {
  const std::size_t controls = iAmDiscussionCreatorMember() ? 2 : 1;
  // Takes the control buttons off the count to get the number of members. The comparison comes
  // first because the sizes are unsigned and a smaller array would wrap to a huge number. With 8
  // buttons and 2 controls, m is 6 and positions 1 to 5 shake.
  const std::size_t m = buttonArray_.size() >= controls ? buttonArray_.size() - controls : 0;
  // Position 0 is the creator, listed first by the store: never removable.
  for (std::size_t i = 1; i < m; ++i) {
    LayerAnimation shake;
    shake.keyPath = "transform";
    shake.fromValue = -0.03;
    shake.toValue = 0.03;
    // One swing takes 0.13 and is then played backwards, so a full cycle lasts 0.26 and repeats
    // until recoverButton removes it.
    shake.duration = 0.13;
    shake.autoreverses = true;
    shake.repeatsForever = true;
    shake.removedOnCompletion = false;
    // The animation is recorded under the button's address, where shakeAnimationOf finds it.
    shakes_[buttonArray_[i].get()].add(kHeaderShakeKey, shake);
    if (auto badge = buttonArray_[i]->viewWithTag(kBadgeTag)) badge->setHidden(false);
  }
}

void SVURInformationVC::recoverButton() {
  auto info = discussionRecord();
  const bool creator = info && relations::textOf(info->creatorId) == currentUserId();
  const std::size_t controls = creator ? 2 : 1;
  const std::size_t m = buttonArray_.size() >= controls ? buttonArray_.size() - controls : 0;
  // Starts at 0, unlike editButton. Position 0 has no shake and a hidden badge already, so
  // clearing it changes nothing that can be seen.
  for (std::size_t i = 0; i < m; ++i) {
    shakes_[buttonArray_[i].get()].remove(kHeaderShakeKey);
    if (auto badge = buttonArray_[i]->viewWithTag(kBadgeTag)) badge->setHidden(true);
  }
}

void SVURInformationVC::pressUserInfoButton(ui::Control& sender) {
  // In edit mode a tap on a person only ends the mode and opens nothing.
  if (editting_) {
    endEditing();
    return;
  }
  std::shared_ptr<SVFriendModel> shown;
  if (type == kFriendChatPage) {
    shown = person();
  } else if (type == kDiscussionChatPage) {
    auto list = memberList();
    const int index = sender.tag() - kGridTag;
    // The tag is checked against the current list, since a position outside it has no member to
    // open.
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->count()) return;
    auto member = list->objectAtIndexAs<SVDiscussionMember>(static_cast<std::size_t>(index));
    if (!member) return;
    // The member page expects a friend record, so a small one is made from the member's user id
    // and name; the avatar is not passed on.
    shown = SVFriendModel::createWithDictionary(
        {{"userId", member->userId.value_or(rt::Json(""))}, {"userName", member->userName.value_or(rt::Json(""))}});
  }
  if (!shown) return;
  pushScreen<InformationScreenInputs>(kScreen, [shown](InformationScreenInputs& inputs) {
    inputs.type = kMemberPage;
    inputs.model = shown;
  });
}

void SVURInformationVC::pressAddButton() {
  if (type == kFriendChatPage) {
    // A friend's chat has no member list of its own, so a new one holding just the friend is made.
    // It replaces members and must be in place before the value is copied for the picker below.
    auto alone = std::make_shared<SVDiscussionMembers>();
    alone->init();
    if (auto friendRecord = person()) alone->addObject(std::static_pointer_cast<ModelObject>(friendRecord));
    members = alone;
  }
  const int pickerType = type == kFriendChatPage ? ContactPickerInputs::kStartDiscussion
                                                 : ContactPickerInputs::kAddToDiscussion;
  // The picker's setup captures these copies and not the page, so it works on the values as they
  // were at the press.
  auto current = discussion;
  auto chosen = members;
  pushScreen<ContactPickerInputs>(ContactPickerInputs::kScreen, [pickerType, current, chosen](ContactPickerInputs& picker) {
    picker.type = pickerType;
    picker.discussion = current;
    picker.members = chosen;
  });
}

void SVURInformationVC::deleteUser(ui::Control& badge) {
  auto list = memberList();
  auto info = discussionRecord();
  if (!list || !info) return;
  // Starts at the grid size as the mark for "not found". The grid holds at least the add button
  // beyond the members, so that mark fails the range check below.
  std::size_t k = buttonArray_.size();
  for (std::size_t i = 0; i < buttonArray_.size(); ++i)
    if (badge.superview().get() == buttonArray_[i].get()) k = i;
  if (k >= list->count()) return;
  auto member = list->objectAtIndexAs<SVDiscussionMember>(k);
  if (!member || !member->userId) return;
  // The report names the member by user id, whatever the grid looks like by then.
  const std::string userId = relations::textOf(member->userId);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    // List and grid stay untouched until the manager reports success; a failure goes to
    // actionFailed and the member remains. The page is held weakly, so a result that arrives after
    // it is gone is dropped.
    manager.removeDiscussionMember(
        info->groupId.value_or(rt::Json()), *member->userId,
        [weak, userId](const relations::RelationsManager::Result& result) {
          auto page = weak.lock();
          if (!page) return;
          if (!result.ok) return page->actionFailed(result.error);
          page->discussionMemberRemoved(userId);
        });
  });
}

// Searches for the member again by user id, because positions may have shifted between the request
// and its result. If the id is no longer listed, nothing is changed.
void SVURInformationVC::discussionMemberRemoved(const std::string& userId) {
  auto list = memberList();
  auto info = discussionRecord();
  if (!list || !info) return;
  std::size_t k = list->count();
  for (std::size_t i = 0; i < list->count(); ++i) {
    auto member = list->objectAtIndexAs<SVDiscussionMember>(i);
    if (member && relations::textOf(member->userId) == userId) k = i;
  }
  // The same position is about to be erased from the list and from the grid, so it has to exist in
  // both.
  if (k >= list->count() || k >= buttonArray_.size()) return;
  list->items().erase(list->items().begin() + static_cast<std::ptrdiff_t>(k));
  auto gone = buttonArray_[k];
  gone->removeFromSuperview();
  // gone still holds the button here, so its address cannot be reused before its entry is erased.
  shakes_.erase(gone.get());
  buttonArray_.erase(buttonArray_.begin() + static_cast<std::ptrdiff_t>(k));
  layOutGrid();
}

// Closes the gap after a removal by giving the remaining buttons new tags and frames. When member
// 2 goes, the button from position 3 becomes number 2 and moves to x = 165, y = 27. Without new
// tags a tap would open the wrong member.
void SVURInformationVC::layOutGrid() {
  for (std::size_t i = 0; i < buttonArray_.size(); ++i) {
    buttonArray_[i]->setTag(kGridTag + static_cast<int>(i));
    buttonArray_[i]->setFrame(detailGridFrame(i));
  }
  auto list = memberList();
  const std::size_t n = (list ? list->count() : 0) + 1 + (iAmDiscussionCreatorMember() ? 1 : 0);
  const double width = ui::Screen::mainScreen().bounds().width();
  // The height changes only when a row empties: going from 9 buttons to 8 shrinks the grid from
  // 305 to 210.
  const double height = detailGridHeight(n);
  scrollView_->setContentSize({scrollView_->frame().width(), height});
  scrollView_->setFrame(ui::RectMake(scrollView_->frame().minX(), scrollView_->frame().minY(),
                                     scrollView_->frame().width(), height));
  subview_->setFrame(ui::RectMake(0, 0, width, scrollView_->frame().minY() + height + 16));
  if (mainTableView_) {
    // The header is handed to the table again after its frame is final, so that the table gets the
    // view with its new height.
    mainTableView_->setTableHeaderView(subview_);
    mainTableView_->reloadData();
  }
}
