/*
 * Turns a JSON archive back into values and Codable objects. forReadingWithData checks the header
 * and moves the parsed document to the heap; an unarchiver is then a cursor on the fields of one
 * object inside it. objectFrom creates an object by its class name and passes it a nested cursor
 * one level deeper, so decoding recurses through the initWithCoder calls of the objects
 * themselves. The static helpers go the whole way from bytes or a file and turn a thrown exception
 * into an empty answer.
 */
#include "platform/runtime/storage/KeyedUnarchiver.h"

#include <exception>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/ArchiveFormat.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace rt {
namespace {

// Runs a top-level read; a Codable whose initWithCoder throws counts as a
// corrupt archive rather than escaping the unarchiver.
template <typename Read>
auto guarded(const char* what, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception& e) {
    Log::error("keyed unarchiver: {} failed: {}", what, e.what());
    // The empty braces become nullptr for an object and nullopt for a list. An exception that a
    // nested object lets through unwinds to here, so it discards the whole result and not just
    // that object.
    return {};
  }
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  Result<std::string> bytes = Files::readAll(path);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

}  // namespace

KeyedUnarchiver::KeyedUnarchiver(std::shared_ptr<const Json> document, const Json* fields, int depth)
    : document_(std::move(document)), fields_(fields), depth_(depth) {}

Result<KeyedUnarchiver> KeyedUnarchiver::forReadingWithData(std::string_view data) {
  std::optional<Json> parsed = parseJson(data);
  if (!parsed || !parsed->is_object()) return Status::Error(kDomain, 1, "not a keyed archive");
  auto archiver = parsed->find(ArchiveFormat::kArchiverKey);
  auto top = parsed->find(ArchiveFormat::kTopKey);
  // Each iterator is compared with end() before it is dereferenced, so the order of these
  // conditions matters.
  if (archiver == parsed->end() || *archiver != ArchiveFormat::kArchiverName || top == parsed->end() ||
      !top->is_object()) {
    return Status::Error(kDomain, 1, "not a keyed archive");
  }
  auto document = std::make_shared<const Json>(std::move(*parsed));
  // Points into the heap copy rather than into parsed, so it stays valid when the unarchiver is
  // moved. It has to be taken before document is moved from in the return below.
  const Json* fields = &document->at(ArchiveFormat::kTopKey);
  return KeyedUnarchiver(std::move(document), fields, 0);
}

const Json* KeyedUnarchiver::find(std::string_view key) const {
  auto it = fields_->find(std::string(key));
  return it == fields_->end() ? nullptr : &*it;
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const { return find(key) != nullptr; }

std::string KeyedUnarchiver::decodeString(std::string_view key) const {
  const Json* value = find(key);
  // No conversion here: the number 12 under the key gives an empty text, whereas decodeInt passes
  // whatever value it finds to longLongValue.
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::int64_t KeyedUnarchiver::decodeInt(std::string_view key) const {
  const Json* value = find(key);
  return value ? longLongValue(*value) : 0;
}

double KeyedUnarchiver::decodeDouble(std::string_view key) const {
  const Json* value = find(key);
  return value ? doubleValue(*value) : 0.0;
}

bool KeyedUnarchiver::decodeBool(std::string_view key) const {
  const Json* value = find(key);
  return value && boolValue(*value);
}

std::string KeyedUnarchiver::decodeData(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return std::string();
  // A value that bytesOf cannot read gives the same empty result as a missing key; use
  // containsValueForKey to tell a missing key apart.
  return ArchiveFormat::bytesOf(*value).value_or(std::string());
}

std::shared_ptr<Codable> KeyedUnarchiver::objectFrom(const Json& value) const {
  // The top-level cursor has depth 0 and a nested one its parent's depth plus 1, so this test ends
  // the recursion in an archive nested too deep: the object at the limit decodes as nullptr and
  // its parents are kept.
  if (!value.is_object() || depth_ >= ArchiveFormat::kMaxDepth) return nullptr;
  auto name = value.find(ArchiveFormat::kClassKey);
  auto fields = value.find(ArchiveFormat::kFieldsKey);
  if (name == value.end() || !name->is_string() || fields == value.end() || !fields->is_object()) return nullptr;
  auto object = std::dynamic_pointer_cast<Codable>(ClassRegistry::shared().create(name->get<std::string>()));
  if (!object) return nullptr;
  // Shares ownership of the document, so the fields pointer stays valid for as long as this cursor
  // or a copy of it exists.
  KeyedUnarchiver nested(document_, &*fields, depth_ + 1);
  object->initWithCoder(nested);
  return object;
}

std::shared_ptr<Codable> KeyedUnarchiver::decodeObject(std::string_view key) const {
  const Json* value = find(key);
  return value ? objectFrom(*value) : nullptr;
}

std::vector<std::shared_ptr<Codable>> KeyedUnarchiver::decodeObjects(std::string_view key) const {
  std::vector<std::shared_ptr<Codable>> objects;
  const Json* value = find(key);
  if (!value || !value->is_array()) return objects;
  for (const Json& element : *value) {
    // Skipped elements leave no gap: if the second of three cannot be created, the third ends up
    // at index 1.
    if (auto object = objectFrom(element)) objects.push_back(std::move(object));
  }
  return objects;
}

Json KeyedUnarchiver::decodeJson(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return Json();
  // Only an object whose single key is kJsonKey counts as wrapped JSON; its content was escaped
  // and is unescaped here. Another object, such as an archived Codable with its class and fields,
  // falls through and reads as null.
  if (value->is_object() && value->size() == 1 && value->contains(ArchiveFormat::kJsonKey)) {
    return ArchiveFormat::unescape(value->at(ArchiveFormat::kJsonKey));
  }
  return value->is_primitive() ? *value : Json();
}

std::shared_ptr<Codable> KeyedUnarchiver::unarchiveObjectWithData(std::string_view data, std::string_view rootKey) {
  return guarded("unarchiving an object", [&]() -> std::shared_ptr<Codable> {
    Result<KeyedUnarchiver> unarchiver = forReadingWithData(data);
    return unarchiver.ok() ? unarchiver->decodeObject(rootKey) : nullptr;
  });
}

std::shared_ptr<Codable> KeyedUnarchiver::unarchiveObjectWithFile(const std::filesystem::path& path,
                                                                  std::string_view rootKey) {
  std::optional<std::string> data = readFile(path);
  return data ? unarchiveObjectWithData(*data, rootKey) : nullptr;
}

std::optional<std::vector<std::shared_ptr<Codable>>> KeyedUnarchiver::unarchiveObjectsWithData(
    std::string_view data, std::string_view rootKey) {
  using List = std::optional<std::vector<std::shared_ptr<Codable>>>;
  return guarded("unarchiving a list", [&]() -> List {
    Result<KeyedUnarchiver> unarchiver = forReadingWithData(data);
    if (!unarchiver.ok()) return std::nullopt;
    const Json* value = unarchiver->find(rootKey);
    // decodeObjects returns an empty list for a missing key too, so the array is checked first to
    // keep "no list" (nullopt) apart from "an empty list".
    if (!value || !value->is_array()) return std::nullopt;
    return unarchiver->decodeObjects(rootKey);
  });
}

std::optional<std::vector<std::shared_ptr<Codable>>> KeyedUnarchiver::unarchiveObjectsWithFile(
    const std::filesystem::path& path, std::string_view rootKey) {
  std::optional<std::string> data = readFile(path);
  if (!data) return std::nullopt;
  return unarchiveObjectsWithData(*data, rootKey);
}

}  // namespace rt
