#pragma once

// Keyed archiver of the program: writes Codable objects, nested objects and
// arrays of them into an archive that KeyedUnarchiver reads back, re-creating
// each object by its class name through rt::ClassRegistry.
//
// Archive format: one compact UTF-8 JSON text, byte-for-byte the same for the
// same objects:
//   {"$archiver":"rt.KeyedArchiver","$version":1,"$top":{<key>:<value>,...}}
// where each value is, by the operation that wrote it:
//   encodeString   a JSON text
//   encodeInt      a JSON integer
//   encodeDouble   a JSON number (NaN and infinities read back as 0)
//   encodeBool     true or false
//   encodeData     {"$data":"<Base64 of the bytes>"}
//   encodeObject   {"$class":"<className()>","$fields":{<key>:<value>,...}},
//                  or null for no object
//   encodeObjects  an array of such objects
//   encodeJson     {"$json":<the value>}, with binary values written as
//                  {"$data":...} and object keys starting with "$" given one
//                  more "$"
// Texts are UTF-8; bytes that are not UTF-8 belong in encodeData.
// The top-level helpers archive one root object (or an array of them) under
// the key "root", or under a key of the caller's choice.
//
// One archiver per archive, used on one thread. An object graph nested deeper
// than 256 levels (a cycle) is not archived: the top-level helpers report it as
// an error (domain "rt.KeyedArchiver"). Nothing throws.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/storage/Codable.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

namespace rt {

class KeyedArchiver {
 public:
  static constexpr const char* kDomain = "rt.KeyedArchiver";
  static constexpr const char* kRootKey = "root";

  void encodeString(std::string_view key, std::string_view value);
  void encodeInt(std::string_view key, std::int64_t value);
  void encodeDouble(std::string_view key, double value);
  void encodeBool(std::string_view key, bool value);
  void encodeData(std::string_view key, std::string_view bytes);
  void encodeObject(std::string_view key, const std::shared_ptr<const Codable>& object);
  template <typename T>
  void encodeObjects(std::string_view key, const std::vector<std::shared_ptr<T>>& objects) {
    static_assert(std::is_base_of_v<Codable, T>, "only Codable objects can be archived");
    encodeObjectList(key, std::vector<std::shared_ptr<const Codable>>(objects.begin(), objects.end()));
  }
  void encodeJson(std::string_view key, const Json& value);

  // The archive of everything encoded so far.
  Result<std::string> encodedData() const;

  // The archive of one object (nullptr archives "no object"); empty when the
  // graph is too deep.
  static std::string archivedData(const std::shared_ptr<const Codable>& root, std::string_view rootKey = kRootKey);
  // The same for an object of the caller's, archived where it is.
  static std::string archivedData(const Codable& root, std::string_view rootKey = kRootKey);
  template <typename T>
  static std::string archivedData(const std::vector<std::shared_ptr<T>>& roots, std::string_view rootKey = kRootKey) {
    KeyedArchiver archiver;
    archiver.encodeObjects(rootKey, roots);
    return archiver.encodedDataOrEmpty();
  }
  // Writes the archive atomically to the file (see Files::writeAtomically).
  static Status archiveRootObject(const std::shared_ptr<const Codable>& root, const std::filesystem::path& path,
                                  std::string_view rootKey = kRootKey);
  template <typename T>
  static Status archiveRootObject(const std::vector<std::shared_ptr<T>>& roots, const std::filesystem::path& path,
                                  std::string_view rootKey = kRootKey) {
    KeyedArchiver archiver;
    archiver.encodeObjects(rootKey, roots);
    return archiver.writeTo(path);
  }

 private:
  void encodeObjectList(std::string_view key, const std::vector<std::shared_ptr<const Codable>>& objects);
  // Keeps a field's value text under its key; a key encoded again takes the
  // new value where it first stood.
  void put(std::string_view key, std::string valueText);
  // {"$class":..,"$fields":{..}}, or null for no object.
  std::string objectText(const std::shared_ptr<const Codable>& object);
  std::string objectText(const Codable& object);
  // The fields as one JSON object text.
  std::string fieldsText() const;
  std::string encodedDataOrEmpty() const;
  Status writeTo(const std::filesystem::path& path) const;

  // The fields in the order they were first encoded, each value already in
  // its compact JSON text: an archive is written as it is encoded, without a
  // JSON tree of its own.
  std::vector<std::pair<std::string, std::string>> fields_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace rt
