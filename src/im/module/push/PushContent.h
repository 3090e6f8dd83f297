#pragma once

// PushContent: the object of the app notifications a server push becomes:
// the body of the push as it arrived. "TCPUserNotification" carries it as text
// (class name "NSString"), "TCPLocationNotification" as bytes ("NSData").
// description() answers the body itself, so an observer that knows only
// rt::Object can read it. Immutable once made; safe to share across threads.

#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/core/Object.h"

class PushContent : public rt::Object {
 public:
  enum class Kind { kText, kBytes };

  static std::shared_ptr<PushContent> text(std::string content) {
    return std::make_shared<PushContent>(Kind::kText, std::move(content));
  }
  static std::shared_ptr<PushContent> bytes(std::string content) {
    return std::make_shared<PushContent>(Kind::kBytes, std::move(content));
  }
  // Use text() or bytes().
  PushContent(Kind kind, std::string content) : kind_(kind), content_(std::move(content)) {}

  Kind kind() const { return kind_; }
  const std::string& content() const { return content_; }

  std::string className() const override { return kind_ == Kind::kText ? "NSString" : "NSData"; }
  std::string description() const override { return content_; }

 private:
  const Kind kind_;
  const std::string content_;
};
