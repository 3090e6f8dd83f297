#pragma once

// TextView: scrollable, multi-line text, editable unless told otherwise. Focus
// follows the first responder like a text field's: textViewShouldBeginEditing,
// textViewDidBeginEditing and "UITextViewTextDidBeginEditingNotification" on
// the way in, textViewShouldEndEditing (unless forced), textViewDidEndEditing
// and "UITextViewTextDidEndEditingNotification" on the way out, with the
// keyboard following.
//
// User edits go through the drivers: typeText asks textView(view, range, text)
// (shouldChangeTextInRange, UTF-16 range) once per character, the return key
// included ("\n"), and for each accepted one replaces the text, then tells
// textViewDidChangeSelection and textViewDidChange and posts
// "UITextViewTextDidChangeNotification"; deleteBackward likewise with "".
// Setting text from code calls none of them.
//
// The text is laid out by the text metric model inside kTextInset points all
// round; the content size follows it (the bounds' width by the text's height
// plus the insets), which is what growing text views read.
//
// Held by its superview; the delegate weakly (it also gets the scroll
// delegate calls). Main thread only. Drivers answer false when the view
// could not take the input (not editable, refused focus).

#include <memory>
#include <string>

#include "platform/runtime/text/Range.h"
#include "platform/ui/input/KeyboardInput.h"
#include "platform/ui/input/TextInputTraits.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/style/TextStyle.h"

namespace ui {

class TextView;

inline constexpr const char* UITextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

using DataDetectorTypes = unsigned;
inline constexpr DataDetectorTypes DataDetectorTypeNone = 0;
inline constexpr DataDetectorTypes DataDetectorTypePhoneNumber = 1 << 0;
inline constexpr DataDetectorTypes DataDetectorTypeLink = 1 << 1;
inline constexpr DataDetectorTypes DataDetectorTypeAll = 0xFFFFFFFF;

// Every operation is optional.
class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
  virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
  virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
  virtual void textViewDidEndEditing(TextView& /*textView*/) {}
  // shouldChangeTextInRange:replacementText:
  virtual bool textView(TextView& /*textView*/, rt::Range /*range*/, const std::string& /*text*/) {
    return true;
  }
  virtual void textViewDidChange(TextView& /*textView*/) {}
  virtual void textViewDidChangeSelection(TextView& /*textView*/) {}
};

class TextView : public ScrollView, public TextInputTraits, public KeyboardInput {
 public:
  static constexpr double kDefaultFontSize = 12;
  static constexpr double kTextInset = 8;

  static std::shared_ptr<TextView> create(const Rect& frame = {}) { return make<TextView>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "TextView"; }

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate);

  const std::string& text() const { return buffer_.text(); }
  void setText(const std::string& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  DataDetectorTypes dataDetectorTypes() const { return dataDetectorTypes_; }
  void setDataDetectorTypes(DataDetectorTypes types) { dataDetectorTypes_ = types; }
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(const std::shared_ptr<View>& view) { inputView_ = view; }
  const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
  void setInputAccessoryView(const std::shared_ptr<View>& view) { inputAccessoryView_ = view; }

  rt::Range selectedRange() const { return buffer_.selectedRange(); }
  // From code: tells textViewDidChangeSelection while editing.
  void setSelectedRange(rt::Range range);
  bool isEditing() const { return editing_; }
  void scrollRangeToVisible(rt::Range range);

  // --- Drivers (typeText, pasteText and deleteBackward: KeyboardInput) ----------
  bool tapReturn() { return typeText("\n"); }

  // The text's height at the bounds' width, insets included.
  Size sizeThatFits(Size size) const override;
  bool canBecomeFirstResponder() override;
  bool canResignFirstResponder() override;
  bool wantsKeyboard() const override { return true; }
  void drawContent(GraphicsContext& context) const override;

 protected:
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void boundsSizeDidChange(Size oldSize) override;
  std::string descriptionDetails() const override;
  bool takeFocus() override;
  bool hasFocus() const override { return isFirstResponder(); }
  bool applyEdit(rt::Range range, const std::string& replacement) override;

 private:
  void post(const char* name);
  void updateContentSize();
  // Height of `text` laid out at `width`, insets included.
  double textHeight(std::string text, double width) const;

  std::weak_ptr<TextViewDelegate> delegate_;
  Font font_ = Font::systemFont(kDefaultFontSize);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  bool editing_ = false;
  DataDetectorTypes dataDetectorTypes_ = DataDetectorTypeNone;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> inputAccessoryView_;
};

}  // namespace ui
