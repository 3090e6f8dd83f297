#pragma once

// Reads what KeyedArchiver wrote (format in KeyedArchiver.h). Objects are
// re-created by class name through rt::ClassRegistry and filled by their
// initWithCoder(). What cannot be read answers empty: a missing key decodes as
// "", 0, false, nullptr or an empty list; an object of an unknown class (or of
// a class that is not Codable) decodes as nullptr and is left out of lists.
// The top-level helpers answer nothing for a missing, corrupt or foreign file.
//
// One unarchiver per archive, used on one thread; nothing throws.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/storage/Codable.h"

namespace rt {

class KeyedUnarchiver {
 public:
  static constexpr const char* kDomain = "rt.KeyedUnarchiver";
  static constexpr const char* kRootKey = "root";

  // An unarchiver on the top level of an archive; an error when the bytes are
  // no archive of ours.
  static Result<KeyedUnarchiver> forReadingWithData(std::string_view data);

  bool containsValueForKey(std::string_view key) const;
  std::string decodeString(std::string_view key) const;
  std::int64_t decodeInt(std::string_view key) const;
  double decodeDouble(std::string_view key) const;
  bool decodeBool(std::string_view key) const;
  std::string decodeData(std::string_view key) const;
  std::shared_ptr<Codable> decodeObject(std::string_view key) const;
  template <typename T>
  std::shared_ptr<T> decodeObjectOfClass(std::string_view key) const {
    return std::dynamic_pointer_cast<T>(decodeObject(key));
  }
  std::vector<std::shared_ptr<Codable>> decodeObjects(std::string_view key) const;
  // The objects of the list that are of class T.
  template <typename T>
  std::vector<std::shared_ptr<T>> decodeObjectsOfClass(std::string_view key) const {
    std::vector<std::shared_ptr<T>> out;
    for (auto& object : decodeObjects(key)) {
      if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
    }
    return out;
  }
  // A value written by encodeJson (texts, numbers and bools written by the
  // other operations come back as they are); null otherwise.
  Json decodeJson(std::string_view key) const;

  static std::shared_ptr<Codable> unarchiveObjectWithData(std::string_view data, std::string_view rootKey = kRootKey);
  static std::shared_ptr<Codable> unarchiveObjectWithFile(const std::filesystem::path& path,
                                                          std::string_view rootKey = kRootKey);
  // An archived array of objects; an empty archived array reads as an empty list.
  static std::optional<std::vector<std::shared_ptr<Codable>>> unarchiveObjectsWithData(
      std::string_view data, std::string_view rootKey = kRootKey);
  static std::optional<std::vector<std::shared_ptr<Codable>>> unarchiveObjectsWithFile(
      const std::filesystem::path& path, std::string_view rootKey = kRootKey);

 private:
  KeyedUnarchiver(std::shared_ptr<const Json> document, const Json* fields, int depth);
  const Json* find(std::string_view key) const;
  std::shared_ptr<Codable> objectFrom(const Json& value) const;

  std::shared_ptr<const Json> document_;  // owns what fields_ points into
  const Json* fields_;
  int depth_;
};

}  // namespace rt
