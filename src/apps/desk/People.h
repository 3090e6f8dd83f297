#pragma once

// People: one study-desk entry (a built-in entry, an app the user put on the
// desk, or an app the user's school recommends), as the desk-app store keeps
// it and the desk's tiles show it. A plain record: every text empty and every
// number 0 when new. Held in std::shared_ptr where several screens share one
// entry; one thread at a time.

#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"

class People {
 public:
  // The values of AppFrom.
  static constexpr int kPersonal = 0;
  static constexpr int kSchool = 1;

  static std::shared_ptr<People> create() { return std::make_shared<People>(); }

  std::string appName;
  std::string normalImage;  // resource picture of a built-in entry, shown instead of icon
  std::string pushImage;    // never filled; its column stays empty
  int AppFrom = 0;          // kPersonal or kSchool
  int usable = 0;           // 1: cannot be removed (built-in entries, school apps)
  std::string indicate;     // identifier of a built-in entry; empty on apps
  int indexNum = 0;         // ordering key of built-in entries
  std::string appId;
  std::string icon;
  std::string type;  // "Web": opens as a web page
  std::string url;
  std::string intro;
  int status = 0;  // 1: on the desk

  // Every field under its own name, and an entry read back from that form
  // (missing keys keep their defaults). How an entry travels in a request's
  // user info.
  rt::Json toDictionary() const;
  static std::shared_ptr<People> fromDictionary(const rt::Json& dict);

  bool operator==(const People&) const = default;
};
