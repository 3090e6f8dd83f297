#pragma once

// SVStoreZoneData: whole lists of model objects kept per user as keyed
// archives (rt::KeyedArchiver), one file per kind and user under
// Documents/cache, read back without a request:
//   0 classzone-<uid>        1 personDetail-<uid>     2 message-<uid>
//   3 ablum-<uid>            4 diary-<uid>            5 weibo-<uid>
//   6 personZoneType-<uid>   7 personHomeType-<uid>   8 schoolInfoType-<uid>.plist
// Kind 8, the user's schools with their classes, is the one kept in practice.
// Any other kind has no file: nothing is stored or read.
//
// Stateless; used from the main thread (no locks). Failures are values: a
// missing or undecodable archive reads as nothing; a store that cannot be
// written leaves no file, so the next read gives nothing.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/storage/Codable.h"
#include "platform/runtime/storage/KeyedArchiver.h"

class SVStoreZoneData {
 public:
  using Objects = std::vector<std::shared_ptr<rt::Codable>>;

  enum Type : int {
    kClassZone = 0,
    kPersonDetail = 1,
    kMessage = 2,
    kAlbum = 3,
    kDiary = 4,
    kWeibo = 5,
    kPersonZone = 6,
    kPersonHome = 7,
    kSchoolInfo = 8,
  };

  // Replaces the kind's archive with an archive of the objects.
  template <typename T>
  void storeDataWithArray(const std::vector<std::shared_ptr<T>>& array, int type, std::string_view userId) const {
    storeArchive(rt::KeyedArchiver::archivedData(array), type, userId);
  }
  // Replaces the kind's file with the bytes as they are (no archiving).
  // No caller: kept because a kind's raw bytes may be stored without archiving.
  static void storeDataWithData(std::string_view data, int type, std::string_view userId);
  // The archived list of the kind; nothing when there is none or it cannot be read.
  static std::optional<Objects> readDataWithUserId(std::string_view userId, int type);
  std::optional<Objects> readDataWithId(std::string_view userId, int type) const {
    return readDataWithUserId(userId, type);
  }
  // The archived list in the file.
  static std::optional<Objects> getModelWith(const std::filesystem::path& path);
  // Writes the bytes atomically; when that fails, removes whatever is at the path.
  static void codeArrayWithData(std::string_view data, const std::filesystem::path& path);
  // The kind's file (the archive folder made first); nothing for an unknown kind.
  static std::optional<std::filesystem::path> getDetailPathWithType(int type, std::string_view userId);
  // Documents/cache, made when missing.
  static std::filesystem::path createDirectory();

 private:
  static void storeArchive(const std::string& archive, int type, std::string_view userId);
};
