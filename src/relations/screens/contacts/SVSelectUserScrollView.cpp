/*
 * Keeps a row of avatar buttons in step with the list of people chosen in a picker. A refresh
 * notification carries a person into selectUserWithModelUser, which removes someone already
 * listed, refuses when the mode's limit is reached, or appends. The person list, the button array
 * and the count change together, and a button's tag is its index in both, which is how a tap finds
 * its person. The count notification goes out after each refresh, whatever the outcome.
 */
#include "relations/screens/contacts/SVSelectUserScrollView.h"

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/model/RelationValues.h"

namespace {

constexpr double kStripPitch = 50;
constexpr double kStripAvatar = 40;

// Gives 0 for a null person or a missing id, so the search for a duplicate compares plain numbers.
long long stripUserId(const std::shared_ptr<SVFriendModel>& person) {
  return person && person->userId ? rt::longLongValue(*person->userId) : 0;
}

}  // namespace

SVSelectUserScrollView::~SVSelectUserScrollView() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVSelectUserScrollView::initWithFrame(const ui::Rect& frame) {
  ui::ScrollView::initWithFrame(frame);
  friends_ = SVModel::make<SVFriendModels>();
  auto* self = this;
  // Removed in the destructor, before `self` dangles.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, kRefreshNotification, nullptr,
      [self](const rt::Notification& notification) { self->refreshSelectScrollView(notification); });
}

void SVSelectUserScrollView::refreshSelectScrollView(const rt::Notification& notification) {
  selectUserWithModelUser(std::dynamic_pointer_cast<SVFriendModel>(notification.object),
                          notification.userInfo);
  rt::NotificationCenter::defaultCenter().postNotificationName(kCountNotification);
}

// Limits are tested before the add, so `chosen` excludes the new person. In mode 2 the present
// members count too: 30 members and 49 chosen make 79 and pass, while 50 chosen make 80 and are
// refused. Modes without a case, such as 7, have no limit.
std::optional<std::string> SVSelectUserScrollView::refusalFor(int mode, int chosen, int members) {
  switch (mode) {
    case 1:
      if (chosen >= 79) return std::string(kDiscussionFull);
      break;
    case 2:
      if (chosen + members >= 80) return std::string(kDiscussionFull);
      break;
    case 6:
      if (chosen >= 20) return std::string(kForwardFull);
      break;
    case 8:
      if (chosen >= 10000) return std::string(kBroadcastFull);
      break;
    default:
      break;
  }
  return std::nullopt;
}

void SVSelectUserScrollView::selectUserWithModelUser(const std::shared_ptr<SVFriendModel>& person,
                                                     const rt::Json& userInfo) {
  if (!person) return;
  const long long id = stripUserId(person);
  auto& items = friends_->items();
  // The search for an existing entry comes before the limit check, so a full strip still lets
  // people be taken out.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (stripUserId(std::dynamic_pointer_cast<SVFriendModel>(items[i])) == id) {
      removeAt(i);
      return;
    }
  }
  const int mode = rt::intValue(rt::valueForKey(userInfo, "type"));
  const int members = rt::intValue(rt::valueForKey(userInfo, "membersCount"));
  if (auto refusal = refusalFor(mode, count_, members)) {
    flag_ = true;
    ui::AlertView::create("温馨提示", *refusal, nullptr, "确定")->show();
    return;
  }
  add(person);
}

void SVSelectUserScrollView::removeAt(std::size_t index) {
  flag_ = false;
  auto& items = friends_->items();
  items.erase(items.begin() + static_cast<long>(index));
  --count_;
  buttonArray_[index]->removeFromSuperview();
  buttonArray_.erase(buttonArray_.begin() + static_cast<long>(index));
  // After the erase, `index` is the button that followed the removed one. It and those behind it
  // move left by one pitch and take new tags; with stale tags pressUserBtn would report the wrong
  // person.
  for (std::size_t j = index; j < buttonArray_.size(); ++j) {
    auto frame = buttonArray_[j]->frame();
    frame.origin.x -= kStripPitch;
    buttonArray_[j]->setTag(static_cast<long>(j));
    buttonArray_[j]->setFrame(frame);
  }
  const double height = bounds().size.height;
  const int count = count_;
  // The animation holds the strip weakly and uses copied numbers, so it does not keep a closed
  // strip alive.
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  ui::View::animateWithDuration(0.2, [weak, count, height] {
    if (auto strip = std::dynamic_pointer_cast<SVSelectUserScrollView>(weak.lock()))
      strip->setContentSize({kStripPitch * count + 10, height});
  });
}

void SVSelectUserScrollView::add(const std::shared_ptr<SVFriendModel>& person) {
  friends_->items().push_back(person);
  ++count_;
  auto button = ui::View::make<SVURUserInfoButton>({0, 0, 58, 73});
  button->iconImage()->setFrame({0, 0, kStripAvatar, kStripAvatar});
  button->setAvatarURL(relations::textOf(person->avatar));
  // The count is already raised here: the first button lands at 50 * 1 - 40 = 10, the second at
  // 60. The tag below is one less than the count, the zero-based index.
  button->setFrame({kStripPitch * count_ - 40, 4, kStripAvatar, kStripAvatar});
  button->setTag(count_ - 1);
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  button->addTarget(
      this,
      [weak](ui::Control& sender) {
        if (auto strip = std::dynamic_pointer_cast<SVSelectUserScrollView>(weak.lock()))
          strip->pressUserBtn(static_cast<ui::Button&>(sender));
      },
      ui::ControlEventTouchUpInside);
  buttonArray_.push_back(button);
  addSubview(button);
  setContentSize({kStripPitch * count_ + 10, bounds().size.height});
  // The rectangle starts at the new button and is as large as the strip, which brings the latest
  // avatar into view.
  scrollRectToVisible({button->frame().origin, bounds().size}, true);
}

void SVSelectUserScrollView::pressUserBtn(const ui::Button& button) {
  const long index = button.tag();
  if (index < 0 || static_cast<std::size_t>(index) >= friends_->count()) return;
  auto person = friends_->objectAtIndexAs<SVFriendModel>(static_cast<std::size_t>(index));
  if (auto delegate = sDelegate(); delegate && person)
    delegate->showUserInformationWithUserId(relations::textOf(person->userId));
}
