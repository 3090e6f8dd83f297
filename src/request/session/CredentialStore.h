#pragma once

// CredentialStore: where the signed-in account's password is kept for the
// automatic login at the next start, apart from the user defaults: the file
// Library/Credentials/account.plist under the home, in a folder readable by
// its owner alone (0700), the file made with mode 0600 from its first byte
// (written to a temporary file of that mode and renamed). It holds the user
// id and the password; nothing here logs either.
//
// Static operations; thread-safe as far as the file system is (each write
// replaces the whole file at once). Failures are values (false, nothing).

#include <optional>
#include <string>

class CredentialStore {
 public:
  // Keeps `password` for `userId`, replacing what was kept.
  static bool savePassword(const std::string& userId, const std::string& password);
  // The password kept for `userId`; nothing for another user or none kept.
  static std::optional<std::string> passwordForUser(const std::string& userId);
  static void removePassword();
};
