/*
 * Shows a row of chosen people or classes as avatar buttons, followed by a clear button, with a
 * send button fixed at the right. The entry list is shared with the owner, who changes it first
 * and then calls a row or reload method; these all rebuild the row from the list rather than patch
 * it. Taps go back through tell() to a weakly held delegate, and the view itself never changes the
 * list.
 */
#include "chat/screens/broadcast/SVHorizonView.h"

#include <algorithm>

#include "common/photo/SVFZIconLoader.h"
#include "foundation/store/rows/UserInfo.h"
#include "relations/legacy/GroupInfo.h"

namespace {

// Entries may be of two unrelated record types, so the type is found by casting. Any other type,
// or a user without an avatar, gives an empty address and keeps the placeholder.
std::string horizonAvatarOf(const std::shared_ptr<TableObject>& entry) {
  if (auto user = std::dynamic_pointer_cast<UserInfo>(entry)) return user->avatar.value_or("");
  if (auto group = std::dynamic_pointer_cast<GroupInfo>(entry)) return group->classAvatar;
  return "";
}

}  // namespace

std::shared_ptr<SVHorizonView> SVHorizonView::create(const ui::Rect& frame, std::shared_ptr<Entries> dataSource) {
  auto view = ui::View::make<SVHorizonView>(frame);
  // build runs after make because it calls shared_from_this, which works only once a shared_ptr
  // owns the view. A null list is replaced by an empty one, so later code can use dataSource_
  // unchecked.
  view->build(dataSource ? std::move(dataSource) : std::make_shared<Entries>());
  return view;
}

void SVHorizonView::build(std::shared_ptr<Entries> dataSource) {
  dataSource_ = std::move(dataSource);
  const ui::Size size = frame().size;
  background_ = ui::View::make<ui::ImageView>({0, 0, size.width, size.height});
  background_->setImage(ui::Image::named("send_much-bg.png"));
  addSubview(background_);
  // The scrolling part ends kSendWidth before the right edge, so avatars never slide under the
  // send button.
  strip_ = ui::View::make<ui::ScrollView>({0, 0, size.width - kSendWidth, size.height});
  strip_->setShowsHorizontalScrollIndicator(false);
  addSubview(strip_);
  // The view owns its buttons, so their handlers hold it weakly to avoid an ownership cycle.
  std::weak_ptr<SVHorizonView> weak = std::static_pointer_cast<SVHorizonView>(shared_from_this());
  clearButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  clearButton_->setImage(ui::Image::named("sendMuch_delete.png"), ui::ControlStateNormal);
  clearButton_->addTarget(this, [weak](ui::Control&) {
    if (auto strip = weak.lock()) strip->tell(0, 1);
  }, ui::ControlEventTouchUpInside);
  strip_->addSubview(clearButton_);
  sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  sendButton_->setFrame({size.width - kSendWidth + 4, 8, kSendWidth - 12, size.height - 16});
  sendButton_->setBackgroundColor(ui::Color::rgb255(39, 174, 96));
  sendButton_->addTarget(this, [weak](ui::Control&) {
    if (auto strip = weak.lock()) strip->tell(0, 2);
  }, ui::ControlEventTouchUpInside);
  addSubview(sendButton_);
  layoutRows();
}

// Type 0 is a tap on an avatar, 1 the clear button and 2 the send button. The index has meaning
// only for type 0; the other two pass 0.
void SVHorizonView::tell(long index, int type) {
  if (auto delegate = delegate_.lock()) delegate->horizonViewDelegate(*this, index, type);
}

void SVHorizonView::layoutRows() {
  const double side = frame().size.height;
  // Old buttons must leave the strip before the list of them is cleared, or they would stay on
  // screen beneath the new ones.
  for (const auto& avatar : avatars_) avatar->removeFromSuperview();
  avatars_.clear();
  std::weak_ptr<SVHorizonView> weak = std::static_pointer_cast<SVHorizonView>(shared_from_this());
  for (std::size_t i = 0; i < dataSource_->size(); ++i) {
    auto avatar = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Cells are squares as wide as the view is high, with a margin of 4. At height 60 the third
    // avatar starts at 2 * 60 + 4 = 124 and measures 52 by 52.
    avatar->setFrame({side * static_cast<double>(i) + 4, 4, side - 8, side - 8});
    avatar->setBackgroundImage(ui::Image::named(kPlaceholder), ui::ControlStateNormal);
    // The tag is the entry's position at this layout, so a change to the list needs a new layout
    // before taps report the right index.
    avatar->setTag(static_cast<long>(i));
    avatar->addTarget(this, [weak](ui::Control& control) {
      if (auto strip = weak.lock()) strip->tell(control.tag(), 0);
    }, ui::ControlEventTouchUpInside);
    const std::string address = horizonAvatarOf((*dataSource_)[i]);
    if (!address.empty()) SVFZIconLoader::getInstance()->loadIconUrl(address, avatar);
    strip_->addSubview(avatar);
    avatars_.push_back(avatar);
  }
  // The clear button takes the cell after the last avatar. Three entries at height 60 put it at
  // 180 and make the content 240 wide.
  const double end = side * static_cast<double>(dataSource_->size());
  clearButton_->setFrame({end, 0, side, side});
  strip_->setContentSize({end + side, side});
  const std::size_t n = dataSource_->size();
  sendButton_->setTitle(n == 0 ? std::string("发送") : "发送(" + std::to_string(n) + ")", ui::ControlStateNormal);
}

void SVHorizonView::addRow() {
  layoutRows();
  // The clear button after the new avatar stays in sight.
  const double overflow = strip_->contentSize().width - strip_->frame().size.width;
  if (overflow > strip_->contentOffset().x) scrollToEnd();
}

// The index is ignored because the row is rebuilt from the list, so the entry must already have
// been removed from it.
void SVHorizonView::deleteRowWithIndex(long) { layoutRows(); }
void SVHorizonView::reloadData() { layoutRows(); }
void SVHorizonView::reloadDataNotAnimation() { layoutRows(); }

void SVHorizonView::scrollToEnd() {
  const double overflow = strip_->contentSize().width - strip_->frame().size.width;
  // The lower bound of 0 keeps a row shorter than the strip at its left edge.
  strip_->setContentOffset({std::max(0.0, overflow), 0});
}
