/*
 * Keeps title, colours and images per control state and pushes the ones that apply now into a
 * label and an image view. Setters for what the subviews show store the value and call
 * updateContent, as does stateDidChange; that refreshes the subviews and asks for layout and
 * display. Layout then works from the content rectangle: blockStartX and itemY place image and
 * title as one block, and insetShift moves them afterwards. The background image bypasses the
 * subviews and is drawn by the button itself.
 */
#include "platform/ui/views/Button.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui {
namespace {

constexpr Size kAccessoryButtonSize{22, 22};

}  // namespace

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
  auto button = std::make_shared<Button>();
  // Set before initWithFrame, which ends in updateContent: the default title colour depends on the
  // type, and a system button would otherwise start out white.
  button->type_ = type;
  bool accessory = type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight ||
                   type == ButtonType::InfoDark || type == ButtonType::ContactAdd;
  button->initWithFrame(Rect{PointZero, accessory ? kAccessoryButtonSize : SizeZero});
  return button;
}

void Button::initWithFrame(const Rect& frame) {
  Control::initWithFrame(frame);
  setRefusesAncestorTaps(true);
  imageView_ = make<ImageView>();
  titleLabel_ = make<Label>();
  titleLabel_->setFont(Font::systemFont(kTitleFontSize));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  addSubview(imageView_);
  addSubview(titleLabel_);
  updateContent();
}

void Button::setTitle(const std::string& title, ControlState state) {
  titles_.set(state, title);
  updateContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
  return titles_.exact(state);
}

void Button::setTitleColor(const Color& color, ControlState state) {
  titleColors_.set(state, color);
  updateContent();
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
  return titleColors_.exact(state);
}

void Button::setTitleShadowColor(const Color& color, ControlState state) {
  titleShadowColors_.set(state, color);
  updateContent();
}

std::optional<Color> Button::titleShadowColorForState(ControlState state) const {
  return titleShadowColors_.exact(state);
}

// A null image is stored as a value of its own, so for that state the button shows no image
// instead of falling back to the normal one.
void Button::setImage(const std::shared_ptr<Image>& image, ControlState state) {
  images_.set(state, image);
  updateContent();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
  return images_.exact(state).value_or(nullptr);
}

void Button::setBackgroundImage(const std::shared_ptr<Image>& image, ControlState state) {
  backgroundImages_.set(state, image);
  // The background is painted in drawContent and has no part in the layout, so a redraw is enough.
  setNeedsDisplay();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
  return backgroundImages_.exact(state).value_or(nullptr);
}

std::string Button::currentTitle() const {
  // The fallback goes straight to normal: highlighted and selected together are state 5, and a
  // title set only for selected (4) is not used there.
  const auto* title = titles_.resolve(state());
  return title ? *title : std::string();
}

Color Button::currentTitleColor() const {
  if (const auto* color = titleColors_.resolve(state())) return *color;
  return type_ == ButtonType::Custom ? Color::whiteColor() : Color::rgb255(0, 122, 255);
}

std::optional<Color> Button::currentTitleShadowColor() const {
  const auto* color = titleShadowColors_.resolve(state());
  if (!color) return std::nullopt;
  return *color;
}

std::shared_ptr<Image> Button::currentImage() const {
  const auto* image = images_.resolve(state());
  return image ? *image : nullptr;
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
  const auto* image = backgroundImages_.resolve(state());
  return image ? *image : nullptr;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::stateDidChange() { updateContent(); }

void Button::updateContent() {
  if (!titleLabel_) return;  // not built yet
  std::string title = currentTitle();
  titleLabel_->setText(title);
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(currentTitleShadowColor().value_or(Color::clear()));
  titleLabel_->setHidden(title.empty());
  auto image = currentImage();
  imageView_->setImage(image);
  imageView_->setHidden(!image);
  setNeedsLayout();
  setNeedsDisplay();
}

// Measures the text the label already holds, so a new title counts only once updateContent has
// passed it on.
Size Button::titleSize() const {
  return titleLabel_ && !titleLabel_->text().empty() ? titleLabel_->sizeThatFits(SizeZero) : SizeZero;
}

Size Button::imageSize() const {
  auto image = currentImage();
  return image ? image->size() : SizeZero;
}

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentEdgeInsets_); }

double Button::blockStartX(const Rect& content) const {
  Size image = imageSize();
  // The title gets at most what the image leaves, and never less than 0. In content 100 wide from
  // 0, an image of 20 and a title of 50 make a block of 70, which starts at 15 when centred and at
  // 30 when aligned right.
  double title = std::min(titleSize().width, std::max(0.0, content.size.width - image.width));
  double total = image.width + title;
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left:
    case ControlContentHorizontalAlignment::Fill:
      return content.minX();
    case ControlContentHorizontalAlignment::Right:
      return content.maxX() - total;
    case ControlContentHorizontalAlignment::Center:
      break;
  }
  return content.midX() - total / 2;
}

double Button::itemY(const Rect& content, double height) const {
  switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Top:
    case ControlContentVerticalAlignment::Fill:
      return content.minY();
    case ControlContentVerticalAlignment::Bottom:
      return content.maxY() - height;
    case ControlContentVerticalAlignment::Center:
      break;
  }
  return content.midY() - height / 2;
}

// Turns insets into a move that depends on the alignment: with left 10 and right 0 a centred item
// moves right by 5, a left-aligned one by 10 and a right-aligned one not at all. Fill moves like
// left and top.
Point Button::insetShift(const EdgeInsets& e) const {
  Point shift;
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Center: shift.x = (e.left - e.right) / 2; break;
    case ControlContentHorizontalAlignment::Right: shift.x = -e.right; break;
    default: shift.x = e.left; break;
  }
  switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Center: shift.y = (e.top - e.bottom) / 2; break;
    case ControlContentVerticalAlignment::Bottom: shift.y = -e.bottom; break;
    default: shift.y = e.top; break;
  }
  return shift;
}

Rect Button::imageRectForContentRect(const Rect& content) const {
  Size size = imageSize();
  Point shift = insetShift(imageEdgeInsets_);
  return RectMake(blockStartX(content) + shift.x, itemY(content, size.height) + shift.y, size.width,
                  size.height);
}

Rect Button::titleRectForContentRect(const Rect& content) const {
  Size image = imageSize();
  Size title = titleSize();
  // The title's own insets narrow it here, though blockStartX leaves them out. With content 100,
  // image 30 and insets of 5 on both sides, 60 remain, so a title of 80 is cut to 60.
  double available = content.size.width - image.width - titleEdgeInsets_.left - titleEdgeInsets_.right;
  double width = std::min(title.width, std::max(0.0, available));
  // Fill stretches the title over the remaining width even when its text is shorter.
  if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill)
    width = std::max(0.0, available);
  Point shift = insetShift(titleEdgeInsets_);
  return RectMake(blockStartX(content) + image.width + shift.x, itemY(content, title.height) + shift.y,
                  width, title.height);
}

Size Button::sizeThatFits(Size) const {
  // Title and image insets are not added, so at this size positive title insets on the left and
  // right make the title narrower than its text.
  Size image = imageSize();
  Size title = titleSize();
  return {image.width + title.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
          std::max(image.height, title.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void Button::layoutSubviews() {
  Rect content = contentRectForBounds(bounds());
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
}

void Button::drawContent(GraphicsContext& context) const {
  if (auto background = currentBackgroundImage())
    context.drawImage(*background, backgroundRectForBounds(bounds()));
}

std::string Button::descriptionDetails() const {
  std::ostringstream os;
  std::string title = currentTitle();
  if (!title.empty()) os << " title='" << title << "'";
  if (isSelected()) os << " selected";
  if (!isEnabled()) os << " disabled";
  return os.str();
}

}  // namespace ui
