#pragma once

// LinkStatus: the link-state dictionary that travels as the object of every
// "tcpLinkStatus" notification: two texts, "title" (shown in the navigation
// bar) and "status" ("0" no network, "1" connecting or failed, "2" connected).
// The same dictionary is also the notification's user info, so an observer
// may read either.
//
// An immutable value object, shared by whoever posts it; thread-safe. post()
// delivers synchronously on the calling thread (rt::NotificationCenter).

#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"

class LinkStatus : public rt::Object {
 public:
  static constexpr const char* kNotificationName = "tcpLinkStatus";
  static constexpr const char* kStatusNoNetwork = "0";
  static constexpr const char* kStatusConnecting = "1";
  static constexpr const char* kStatusConnected = "2";

  // Use create(); public for make_shared only.
  explicit LinkStatus(rt::Json dictionary) : dictionary_(std::move(dictionary)) {}
  static std::shared_ptr<LinkStatus> create(const std::string& title, const std::string& status);

  const rt::Json& dictionary() const { return dictionary_; }
  std::string title() const;
  std::string status() const;

  // Posts "tcpLinkStatus" with {"title": title, "status": status}.
  static void post(const std::string& title, const std::string& status);

  std::string className() const override { return "LinkStatus"; }
  std::string description() const override;

 private:
  const rt::Json dictionary_;
};
