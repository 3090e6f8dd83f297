#pragma once

// EnglishSavedUsers: the module's accounts that signed in on this device,
// newest first. The list ("saveUserArray" in the user defaults) keeps each
// record's identity, school, name, avatar path, points, role and open id;
// the password and the access token stay out of it, in an owner-only file of
// their own (Library/KelpaEnglish/saved-user-secrets.json, mode 0600) keyed
// by the account id, and list() puts them back into the records.
//
// Main thread; failures are values (save answers false when the secrets
// could not be written, and then writes nothing).

#include <filesystem>
#include <string>

#include "platform/runtime/core/Json.h"

class EnglishSavedUsers {
 public:
  static constexpr const char* kListKey = "saveUserArray";

  // The records, newest first, with "passWords" and "access_token" put back.
  static rt::Json list();
  // Puts the record (keyed by "selectUserId") at the front, replacing the
  // account's earlier record; "isAutoLogin" is written "ture".
  static bool save(rt::Json record);
  static std::filesystem::path secretsFile();
};
