#pragma once

// ChatDateRow: a date row of a conversation's row list (the rows are these
// and MessageData rows); the chat cell shows it as a grey pill with the time.
// A plain value object.

#include <memory>

#include "platform/runtime/core/Object.h"

class ChatDateRow : public rt::Object {
 public:
  explicit ChatDateRow(double secondsSince1970) : seconds(secondsSince1970) {}
  static std::shared_ptr<ChatDateRow> create(double secondsSince1970) {
    return std::make_shared<ChatDateRow>(secondsSince1970);
  }
  std::string className() const override { return "ChatDateRow"; }

  double seconds = 0;
};
