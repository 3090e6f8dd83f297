#pragma once

// Button: a control with a title, an image and a background image per control
// state (normal, highlighted, disabled, selected and their combinations). A
// value missing for the current state falls back to the normal state's. The
// title shows in titleLabel and the image in imageView, both subviews laid out
// in layoutSubviews: image then title, side by side, placed in the bounds less
// contentEdgeInsets by the content alignment, each then moved by its own edge
// insets (half the difference of the opposite insets when centred, as on the
// platform). The background image fills the bounds.
//
// Custom buttons start with white titles, system buttons with blue ones; the
// title font is the system font of 15 points. A single tap belongs to the
// button, not to its ancestors' tap recognisers.
//
// Made with Button::buttonWithType(type) or View::make<Button>(frame) (a
// custom button); owned by its superview; main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Control.h"

namespace ui {

class Label;
class ImageView;

enum class ButtonType {
  Custom = 0,
  RoundedRect = 1,
  System = RoundedRect,
  DetailDisclosure = 2,
  InfoLight = 3,
  InfoDark = 4,
  ContactAdd = 5,
};

class Button : public Control {
 public:
  static constexpr double kTitleFontSize = 15;

  static std::shared_ptr<Button> buttonWithType(ButtonType type);
  static std::shared_ptr<Button> create(const Rect& frame = {}) { return make<Button>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "Button"; }

  ButtonType buttonType() const { return type_; }

  // Per-state values; the getters answer exactly what was set for `state`.
  void setTitle(const std::string& title, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  void setTitleColor(const Color& color, ControlState state);
  std::optional<Color> titleColorForState(ControlState state) const;
  void setTitleShadowColor(const Color& color, ControlState state);
  std::optional<Color> titleShadowColorForState(ControlState state) const;
  void setImage(const std::shared_ptr<Image>& image, ControlState state);
  std::shared_ptr<Image> imageForState(ControlState state) const;
  void setBackgroundImage(const std::shared_ptr<Image>& image, ControlState state);
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

  // What shows now (current state, falling back to normal).
  std::string currentTitle() const;
  Color currentTitleColor() const;
  std::optional<Color> currentTitleShadowColor() const;
  std::shared_ptr<Image> currentImage() const;
  std::shared_ptr<Image> currentBackgroundImage() const;

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);

  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }
  bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool adjusts) { adjustsImageWhenDisabled_ = adjusts; }
  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }
  bool reversesTitleShadowWhenHighlighted() const { return reversesTitleShadow_; }
  void setReversesTitleShadowWhenHighlighted(bool reverses) { reversesTitleShadow_ = reverses; }

  // Where the background, the title and the image go for `bounds`.
  Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
  Rect contentRectForBounds(const Rect& bounds) const;
  Rect titleRectForContentRect(const Rect& contentRect) const;
  Rect imageRectForContentRect(const Rect& contentRect) const;

  // Image and title side by side plus the content insets.
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  void stateDidChange() override;
  std::string descriptionDetails() const override;

 private:
  void updateContent();
  Size titleSize() const;
  Size imageSize() const;
  // Horizontal start of the image-and-title block and the vertical placement
  // of an item of `height`, in `content`.
  double blockStartX(const Rect& content) const;
  double itemY(const Rect& content, double height) const;
  Point insetShift(const EdgeInsets& insets) const;

  ButtonType type_ = ButtonType::Custom;
  StateValues<std::string> titles_;
  StateValues<Color> titleColors_;
  StateValues<Color> titleShadowColors_;
  StateValues<std::shared_ptr<Image>> images_;
  StateValues<std::shared_ptr<Image>> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  bool adjustsImageWhenHighlighted_ = true;
  bool adjustsImageWhenDisabled_ = true;
  bool showsTouchWhenHighlighted_ = false;
  bool reversesTitleShadow_ = false;
};

}  // namespace ui
