#pragma once

// SVAddRelationViewDelegate: what the screens that open the verification
// screen (and the relation picker) answer: the send of a message with the
// chosen relation or role code, and the message of a group join.

#include <string>

class SVAddRelationViewDelegate {
 public:
  virtual ~SVAddRelationViewDelegate() = default;
  virtual void clickSendButtonWithText(const std::string& text, int code) = 0;
  virtual void sendAddGroupRequestWithString(const std::string& text) { (void)text; }
};
