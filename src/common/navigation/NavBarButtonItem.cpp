/*
 * Builds the buttons that screens put in their navigation bars: a back button, a right text, a
 * right title and a right image. Each factory creates the button, attaches the action, then sets
 * the type and the title or image names, in an order that depends on the type. The type decides
 * the look and, through setOffsetWithType, the frame. A back title that does not fit is left out,
 * so the arrow stands alone.
 */
#include "common/navigation/NavBarButtonItem.h"

#include "foundation/helpers/UIImageCSExtension.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"

namespace {

// Insets of the back button from the platform version 7 on.
constexpr double kBackInset = -10;
// Measured text may exceed its room by a rounding.
constexpr double kTitleSlack = 0.5;

std::shared_ptr<NavBarButtonItem> makeNavBarItem() {
  auto item = NavBarButtonItem::make<NavBarButtonItem>();
  item->initWithType(0);
  return item;
}

}  // namespace

// Creates the button the other methods work on, so it has to run before them; makeNavBarItem does
// this for the factories.
void NavBarButtonItem::initWithType(int /*type*/) {
  leftBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  leftBtn_->setTitleColor(ui::Color::rgb255(76, 76, 76), ui::ControlStateNormal);
  leftBtn_->titleLabel()->setFont(ui::Font::systemFont(15));
  leftBtn_->setExclusiveTouch(true);
  leftBtn_->setBackgroundColor(ui::Color::clear());
}

void NavBarButtonItem::setTargetWithAction(Action action) {
  // Dropping the earlier target first makes a second call replace the action; otherwise one tap
  // would run both.
  leftBtn_->removeTarget(this);
  leftBtn_->addTarget(this, [action = std::move(action)](ui::Control&) {
    if (action) action();
  }, ui::ControlEventTouchUpInside);
}

void NavBarButtonItem::setItemType(int type) {
  itemType_ = type;
  switch (type) {
    case kTypeRightText:
      leftBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
      leftBtn_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
      leftBtn_->titleLabel()->setMinimumScaleFactor(0);
      break;
    case kTypeBack:
      leftBtn_->setImage(ui::Image::named("back_normal"), ui::ControlStateNormal);
      leftBtn_->setImage(ui::Image::named("back_push"), ui::ControlStateHighlighted);
      leftBtn_->setImage(ui::Image::named("back_push"), ui::ControlStateSelected);
      leftBtn_->setTitleColor(ui::Color::gray(), ui::ControlStateHighlighted);
      break;
    case kTypeRightImage:
      leftBtn_->setImage(UIImageCSExtension::imageWithNamePNG(imagenormal_), ui::ControlStateNormal);
      // Without a pressed image name no highlighted image is set.
      if (!imagepush_.empty())
        leftBtn_->setImage(UIImageCSExtension::imageWithNamePNG(imagepush_), ui::ControlStateHighlighted);
      break;
    case kTypeRightTitle:
      leftBtn_->setTitle(title_, ui::ControlStateNormal);
      leftBtn_->setTitle(title_, ui::ControlStateHighlighted);
      break;
    default:
      break;
  }
  // Runs after the switch because the image type takes its frame from the image set there.
  setOffsetWithType();
  if (type == kTypeBack) showTitleIfItFits();
}

// Shows the back title, measures it and blanks it on the button when it is too wide. title_ keeps
// the text, so setting the back type again repeats the test.
void NavBarButtonItem::showTitleIfItFits() {
  if (itemType_ != kTypeBack || title_.empty()) return;
  leftBtn_->setTitle(title_, ui::ControlStateNormal);
  const auto image = leftBtn_->imageForState(ui::ControlStateNormal);
  const ui::EdgeInsets insets = leftBtn_->titleEdgeInsets();
  // The left title inset is -8, which adds room. With a 70 point button and an image 12 wide, the
  // room is 70 - 12 + 8 = 66, so a title of 66.5 stays and one of 67 is dropped.
  const double room =
      leftBtn_->bounds().width() - (image ? image->size().width : 0) - insets.left - insets.right;
  if (leftBtn_->titleLabel()->sizeThatFits({0, 0}).width > room + kTitleSlack)
    leftBtn_->setTitle("", ui::ControlStateNormal);
}

void NavBarButtonItem::setTitle(const std::string& title) {
  title_ = title;
  leftBtn_->setTitle(title, ui::ControlStateNormal);
  // Once a bar has placed the button, its own origin would make it jump:
  // the type's size is taken around the edge the bar anchors it by.
  const bool placed = leftBtn_->superview() != nullptr;
  // Read before setOffsetWithType, which overwrites the frame with the type's own origin and size.
  const ui::Rect before = leftBtn_->frame();
  setOffsetWithType();
  if (!placed) return showTitleIfItFits();
  const ui::Rect sized = leftBtn_->frame();
  // The right text and title types keep their right edge, the others their left, and the vertical
  // centre stays. A right text found at x 270, y 10, sized 40 x 44, becomes 60 x 24: x is 310 - 60
  // = 250 and y is 10 + (44 - 24) / 2 = 20.
  const bool anchoredRight = itemType_ == kTypeRightText || itemType_ == kTypeRightTitle;
  const double x = anchoredRight ? before.maxX() - sized.width() : before.minX();
  const double y = before.minY() + (before.height() - sized.height()) / 2;
  leftBtn_->setFrame(ui::Rect{x, y, sized.width(), sized.height()});
  showTitleIfItFits();
}

void NavBarButtonItem::setOffsetWithType() {
  switch (itemType_) {
    case kTypeRightText:
      leftBtn_->setFrame(ui::Rect{260, 0, 60, 24});
      leftBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
      break;
    case kTypeBack:
      leftBtn_->setFrame(ui::Rect{0, 0, 70, 26});
      leftBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
      leftBtn_->setTitleEdgeInsets(ui::EdgeInsets{0, kBackInset + 2, 0, 0});
      leftBtn_->setImageEdgeInsets(ui::EdgeInsets{2, kBackInset, 2, 0});
      break;
    case kTypeRightImage: {
      const auto image = leftBtn_->imageForState(ui::ControlStateNormal);
      // A missing image gives a button of zero size.
      const ui::Size size = image ? image->size() : ui::Size{0, 0};
      leftBtn_->setFrame(ui::Rect{0, 0, size.width, size.height});
      leftBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
      break;
    }
    case kTypeRightTitle:
      leftBtn_->setFrame(ui::Rect{260, 0, 60, 60});
      break;
    default:
      break;
  }
}

// A given title wins, even an empty one. Otherwise the title of the screen below the target is
// used, or the target's own when it is the first screen, is not in the stack or has no navigation
// controller.
std::shared_ptr<NavBarButtonItem> NavBarButtonItem::leftItemWithTarget(const std::shared_ptr<ui::ViewController>& target,
                                                                       Action action,
                                                                       const std::optional<std::string>& title) {
  auto item = makeNavBarItem();
  item->setTargetWithAction(std::move(action));
  item->setItemType(kTypeBack);
  std::string shown;
  if (title) {
    shown = *title;
  } else if (target) {
    shown = target->title();
    if (auto navigation = target->navigationController()) {
      const auto& stack = navigation->viewControllers();
      // Starts at 1 so that a screen below exists: in a stack of A, B, C with target C, the title
      // shown is B's.
      for (std::size_t i = 1; i < stack.size(); ++i) {
        if (stack[i] == target) shown = stack[i - 1]->title();
      }
    }
  }
  // Follows setItemType because the size and the fit test depend on the type.
  item->setTitle(shown);
  return item;
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::rightItemWithTarget(Action action, const std::string& title) {
  auto item = makeNavBarItem();
  item->setTargetWithAction(std::move(action));
  item->setItemType(kTypeRightText);
  item->setTitle(title);
  return item;
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::rightItemtitleWithTarget(Action action, const std::string& title) {
  auto item = makeNavBarItem();
  item->setTargetWithAction(std::move(action));
  // Here the title comes before the type, since setItemType copies title_ to the normal and
  // highlighted states.
  item->setTitle(title);
  item->setItemType(kTypeRightTitle);
  return item;
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::rightCustomItemWithTarget(Action action,
                                                                              const std::string& imgNormal,
                                                                              const std::string& imgPush) {
  auto item = makeNavBarItem();
  item->setTargetWithAction(std::move(action));
  // Both image names must be stored before setItemType, which loads the images from them and sizes
  // the button.
  item->setImagenormal(imgNormal);
  item->setImagepush(imgPush);
  item->setItemType(kTypeRightImage);
  return item;
}
