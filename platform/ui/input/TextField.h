#pragma once

// TextField: one line of editable text. Focus follows the first responder:
// becoming first responder (a tap, or becomeFirstResponder) asks the
// delegate's textFieldShouldBeginEditing, then tells textFieldDidBeginEditing,
// sends EditingDidBegin and posts "UITextFieldTextDidBeginEditingNotification";
// resigning asks textFieldShouldEndEditing (unless forced by endEditing(true)),
// then tells textFieldDidEndEditing, sends EditingDidEnd and posts
// "UITextFieldTextDidEndEditingNotification". The keyboard comes and goes
// with the focus (see Keyboard).
//
// User edits go through the drivers, which act as the keyboard does: typeText
// asks textField(field, range, replacement) (shouldChangeCharactersInRange,
// UTF-16 range) once per character, and for each accepted one replaces the
// text, sends EditingChanged and posts "UITextFieldTextDidChangeNotification";
// deleteBackward does the same with an empty replacement; tapReturn asks
// textFieldShouldReturn and, on yes, sends EditingDidEndOnExit (the field then
// resigns if anyone listens to that event); tapClearButton asks
// textFieldShouldClear. Setting text from code calls and sends nothing.
//
// Held by its superview; the delegate weakly. Main thread only. Drivers answer
// false when the field could not take the input (disabled, refused focus).

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/text/Range.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/input/TextInputTraits.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/style/TextStyle.h"
#include "platform/ui/views/Control.h"

namespace ui {

class TextField;

inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

// Every operation is optional.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
  virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidEndEditing(TextField& /*field*/) {}
  // shouldChangeCharactersInRange:replacementString:
  virtual bool textField(TextField& /*field*/, rt::Range /*range*/, const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
  virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class TextField : public Control, public TextInputTraits, public KeyboardInput {
 public:
  static constexpr double kDefaultFontSize = 12;
  // Padding between a rounded-rect border and the text.
  static constexpr double kRoundedRectPadding = 7;
  static constexpr double kClearButtonSize = 19;

  static std::shared_ptr<TextField> create(const Rect& frame = {}) { return make<TextField>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "TextField"; }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

  const std::string& text() const { return buffer_.text(); }
  void setText(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  const std::shared_ptr<Image>& background() const { return background_; }
  void setBackground(const std::shared_ptr<Image>& image);
  const std::shared_ptr<Image>& disabledBackground() const { return disabledBackground_; }
  void setDisabledBackground(const std::shared_ptr<Image>& image);
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSizeToFitWidth_ = adjusts; }
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size) { minimumFontSize_ = size; }

  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(const std::shared_ptr<View>& view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(const std::shared_ptr<View>& view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);
  // Shown in place of the keyboard / above it; only kept.
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(const std::shared_ptr<View>& view) { inputView_ = view; }
  const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
  void setInputAccessoryView(const std::shared_ptr<View>& view) { inputAccessoryView_ = view; }

  bool isEditing() const { return editing_; }
  rt::Range selectedRange() const { return buffer_.selectedRange(); }
  void setSelectedRange(rt::Range range) { buffer_.setSelectedRange(range); }
  // Whether the clear button shows now (mode, editing state and text).
  bool isClearButtonVisible() const;

  // --- Drivers (typeText, pasteText and deleteBackward: KeyboardInput) ----------
  bool tapReturn();
  bool tapClearButton();

  // --- Geometry -----------------------------------------------------------------
  Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
  Rect textRectForBounds(const Rect& bounds) const;
  Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
  Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
  Rect clearButtonRectForBounds(const Rect& bounds) const;
  Rect leftViewRectForBounds(const Rect& bounds) const;
  Rect rightViewRectForBounds(const Rect& bounds) const;
  // What is drawn for the text: bullets for secure entry.
  std::string displayedText() const;

  bool canBecomeFirstResponder() override;
  bool canResignFirstResponder() override;
  bool wantsKeyboard() const override { return true; }
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                            const std::shared_ptr<Event>& event) override;
  std::string descriptionDetails() const override;
  bool takeFocus() override;
  bool hasFocus() const override { return isFirstResponder(); }
  // Asks the delegate, edits, sends EditingChanged and posts the change.
  bool applyEdit(rt::Range range, const std::string& replacement) override;

 private:
  void textDidChange();
  void post(const char* name);
  bool showsInMode(TextFieldViewMode mode) const;
  void updateOverlayViews();

  std::weak_ptr<TextFieldDelegate> delegate_;
  std::string placeholder_;
  Font font_ = Font::systemFont(kDefaultFontSize);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  std::shared_ptr<Image> background_;
  std::shared_ptr<Image> disabledBackground_;
  bool clearsOnBeginEditing_ = false;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumFontSize_ = 0;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> leftView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> rightView_;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> inputAccessoryView_;
  bool editing_ = false;
};

}  // namespace ui
