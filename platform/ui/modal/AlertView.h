#pragma once

// AlertView: a modal question with a title, a message and buttons. The cancel
// button (when given) has index 0 and the other buttons follow in order;
// addButtonWithTitle appends. show() records the alert among visibleAlerts()
// (which keeps it alive, as the platform does) until it is dismissed, and puts
// it over the key window as the platform draws it: a dimmed screen and a
// centred white box with the title (bold), the message, the style's text
// fields and the buttons (two side by side, cancel on the left; otherwise one
// above another, cancel last). A touch on a button is tapButtonAtIndex; the
// dimmed screen takes every other touch. Without a key window nothing is drawn.
//
// Delegate calls, as on the platform: show() tells willPresentAlertView, then
// didPresentAlertView on the next turn of the main queue. A user's tap
// (tapButtonAtIndex) tells alertViewClickedButtonAtIndex, then dismisses:
// alertViewWillDismissWithButtonIndex, out of visibleAlerts(), then
// alertViewDidDismissWithButtonIndex (on the next turn when animated, at once
// otherwise). dismissWithClickedButtonIndex from code skips the click call.
//
// Text-input styles carry text fields (textFieldAtIndex). Held by
// std::shared_ptr; the delegate weakly. Main thread only. Out-of-range
// indices are refused (false, nullptr, or an empty title).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/modal/ButtonList.h"
#include "platform/ui/views/View.h"

namespace ui {

class AlertView;
class TextField;

// Every operation is optional.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& /*alert*/, long /*buttonIndex*/) {}
  virtual void alertViewCancel(AlertView& /*alert*/) {}
  virtual void willPresentAlertView(AlertView& /*alert*/) {}
  virtual void didPresentAlertView(AlertView& /*alert*/) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView& /*alert*/, long /*buttonIndex*/) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView& /*alert*/, long /*buttonIndex*/) {}
  virtual bool alertViewShouldEnableFirstOtherButton(AlertView& /*alert*/) { return true; }
};

enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2, LoginAndPasswordInput = 3 };

class AlertView : public View {
 public:
  // An empty cancel title means no cancel button.
  static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                           const std::shared_ptr<AlertViewDelegate>& delegate,
                                           const std::string& cancelButtonTitle,
                                           const std::vector<std::string>& otherButtonTitles = {});
  virtual void initWithTitle(const std::string& title, const std::string& message,
                             const std::shared_ptr<AlertViewDelegate>& delegate,
                             const std::string& cancelButtonTitle,
                             const std::vector<std::string>& otherButtonTitles);
  std::string className() const override { return "AlertView"; }

  // The alerts shown and not yet dismissed, oldest first.
  static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
  // The newest visible alert, or nullptr.
  static std::shared_ptr<AlertView> topVisibleAlert();

  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<AlertViewDelegate>& delegate) { delegate_ = delegate; }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  const std::string& message() const { return message_; }
  void setMessage(const std::string& message) { message_ = message; }

  // Answers the new button's index.
  long addButtonWithTitle(const std::string& title);
  std::string buttonTitleAtIndex(long index) const;
  long numberOfButtons() const { return buttons_.count(); }
  const std::vector<std::string>& buttonTitles() const { return buttons_.titles(); }
  // -1 when there is none.
  long cancelButtonIndex() const { return cancelButtonIndex_; }
  void setCancelButtonIndex(long index);
  long firstOtherButtonIndex() const;

  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style);
  // The style's text fields (login, then password), or nullptr.
  std::shared_ptr<TextField> textFieldAtIndex(long index) const;

  bool isVisible() const { return visible_; }
  void show();
  void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
  // A user's tap on a button; false for an index out of range or an alert
  // that is not shown.
  bool tapButtonAtIndex(long buttonIndex);
  // The tap on the button with this title.
  bool tapButtonWithTitle(const std::string& title);
  // Whether the first other button may be tapped now (the delegate decides).
  bool isFirstOtherButtonEnabled();
  // The box while the alert is drawn over a window (in the window's space);
  // empty otherwise.
  Rect boxFrame() const;

 protected:
  std::string descriptionDetails() const override;

 private:
  std::shared_ptr<AlertView> self();
  // Builds the box's views for the window's bounds.
  void buildBox(const Rect& bounds);

  std::weak_ptr<AlertViewDelegate> delegate_;
  std::string title_;
  std::string message_;
  ButtonList buttons_;
  long cancelButtonIndex_ = -1;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::vector<std::shared_ptr<TextField>> textFields_;
  bool visible_ = false;
  std::shared_ptr<View> box_;
};

}  // namespace ui
