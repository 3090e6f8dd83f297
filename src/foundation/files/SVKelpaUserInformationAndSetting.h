#pragma once

// SVKelpaUserInformationAndSetting: the signed-in user's settings dictionary,
// one property list per user at Documents/UserInformationAndSetting/<uid> (no
// extension): the chosen school ("svSchoolId", "svSchoolName",
// "svSchoolAvatar", "svSchoolMaster", "svSchoolAreaCode", "svSchoolPhone",
// "csSchollClassList", "selectSchoolIndex") and the area picker's choice
// ("svAreaCodeSelect"). A reader takes the whole dictionary; a writer changes
// keys in that copy and writes the whole dictionary back.
//
// The user is the one signed in at each call (CurrentUser); with nobody
// signed in the dictionary reads empty and nothing is written. A dictionary
// that a property list cannot hold is refused and the file on disk stays as
// it was. Used from the main thread; no locks (two writers in turn keep the
// later one's keys). Nothing fails loudly.

#include <filesystem>
#include <optional>

#include "platform/runtime/core/Json.h"

class SVKelpaUserInformationAndSetting {
 public:
  static constexpr const char* kFolderName = "UserInformationAndSetting";

  // Makes sure the settings folder exists.
  SVKelpaUserInformationAndSetting();

  // The user's dictionary; an empty one when the file is missing or unreadable.
  rt::Json getUserInformationDictonary() const;
  // Writes the dictionary as the user's file (atomically, replacing it).
  void storeUserInformationWithDictionary(const rt::Json& dictionary) const;
  // Documents/UserInformationAndSetting, made when missing.
  static std::filesystem::path createDirectory();
  // Deletes the user's settings file.
  // No caller: kept because sign-out may delete the user's settings file.
  void delegateIncash() const;
  // The user's file; nothing when nobody is signed in.
  static std::optional<std::filesystem::path> userFilePath();
};
