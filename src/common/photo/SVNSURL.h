#pragma once

// SVNSURL: one picture download job of the photo loader. It is the picture's
// address plus the names its picture is cached and announced under, and the
// job's status. Every derived name comes from `oriURL` (the address up to its
// first "?"), so query parameters such as an access token never change them:
//   keyName   the 32-bit FNV-1a hash of oriURL as a signed decimal ("%d"); it
//             names the job's notifications;
//   fileName  the upper-case MD5 of oriURL; it names the picture's file in the
//             per-user image store.
//
// Shared (std::shared_ptr); made and read on the main thread. A text that is
// no address (empty, blanks or control characters, no scheme) gives nullptr.

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Object.h"

class SVNSURL : public rt::Object {
 public:
  // Status of a job.
  enum Status : int { kIdle = 0, kStarted = 1, kFailedWithAnswer = 2, kDone = 3 };
  static constexpr int kDefaultSize = 640;

  static std::shared_ptr<SVNSURL> URLWithString(const std::string& string);
  std::string className() const override { return "SVNSURL"; }

  const std::string& absoluteString() const { return absoluteString_; }
  const std::string& oriURL() const;
  void setOriURL(std::string oriURL);
  std::string keyName() const;
  std::string fileName() const;
  // Whether the other job goes first (a higher priority).
  bool permissionsCompare(const SVNSURL& other) const { return other.priority < priority; }

  std::string sURL;
  int size = kDefaultSize;
  int type = 0;
  int priority = 0;
  std::string tagName;
  int status = kIdle;

 private:
  std::string absoluteString_;
  mutable std::optional<std::string> oriURL_;
};
