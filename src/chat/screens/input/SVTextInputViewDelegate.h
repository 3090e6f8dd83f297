#pragma once

// SVTextInputViewDelegate: what the chat input bar tells its conversation
// screen. Every operation has an empty default, so a delegate answers only
// what it overrides. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/core/Object.h"
#include "platform/ui/views/Button.h"

class SVTextInputViewDelegate {
 public:
  virtual ~SVTextInputViewDelegate() = default;
  virtual void sendMessage(const std::shared_ptr<rt::Object>& object) { (void)object; }
  // Media type 0 text (path empty), 1 picture, 3 drawing recording (duration in seconds).
  virtual void sendMessageWithFilePath(const std::string& path, int64_t duration, int mediaType,
                                       const std::string& text) {
    (void)path, (void)duration, (void)mediaType, (void)text;
  }
  virtual void clickInputView() {}
  virtual void tableviewAnimationWithTime(double time, int keyboardHeight) { (void)time, (void)keyboardHeight; }
  virtual void keyboardHeightChangedWithHeight(int height, bool isShow) { (void)height, (void)isShow; }
  virtual void tableViewAnimationWhenTextChangedWithHeight(int height) { (void)height; }
  virtual void resetTableViewAndInputView() {}
  virtual void changeFirstRespondserWithBool(bool value) { (void)value; }
  virtual void isHiddenRecordViewWithBool(bool hidden) { (void)hidden; }
  virtual void isHiddenTextInputViewWithBool(bool hidden) { (void)hidden; }
  virtual void isRecordViewOrInputView() {}
  virtual void clickSubMenu(ui::Button& button) { (void)button; }
  virtual void clickNameCard(ui::Button& button) { (void)button; }
  virtual void clickLocationView(ui::Button& button) { (void)button; }
  virtual void clickChangeTypeButton(ui::Button& button) { (void)button; }

  // Beside the protocol: a conversation screen answers its chat type and
  // closes an open public-account sub-menu on removePubmenuView.
  virtual bool answersChatType() const { return false; }
  virtual void removePubmenuView() {}
};
