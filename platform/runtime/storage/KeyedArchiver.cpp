#include "platform/runtime/storage/KeyedArchiver.h"

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/ArchiveFormat.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace rt {

void KeyedArchiver::encodeString(std::string_view key, std::string_view value) {
  fields_[std::string(key)] = std::string(value);
}

void KeyedArchiver::encodeInt(std::string_view key, std::int64_t value) { fields_[std::string(key)] = value; }
void KeyedArchiver::encodeDouble(std::string_view key, double value) { fields_[std::string(key)] = value; }
void KeyedArchiver::encodeBool(std::string_view key, bool value) { fields_[std::string(key)] = value; }

void KeyedArchiver::encodeData(std::string_view key, std::string_view bytes) {
  fields_[std::string(key)] = ArchiveFormat::dataValue(bytes);
}

void KeyedArchiver::encodeObject(std::string_view key, const std::shared_ptr<const Codable>& object) {
  fields_[std::string(key)] = objectValue(object);
}

void KeyedArchiver::encodeObjectList(std::string_view key, const std::vector<std::shared_ptr<const Codable>>& objects) {
  Json list = Json::array();
  for (const auto& object : objects) list.push_back(objectValue(object));
  fields_[std::string(key)] = std::move(list);
}

void KeyedArchiver::encodeJson(std::string_view key, const Json& value) {
  fields_[std::string(key)] = Json{{ArchiveFormat::kJsonKey, ArchiveFormat::escape(value)}};
}

Json KeyedArchiver::objectValue(const std::shared_ptr<const Codable>& object) {
  if (!object) return Json();
  return objectValue(*object);
}

Json KeyedArchiver::objectValue(const Codable& object) {
  if (depth_ >= ArchiveFormat::kMaxDepth) {
    tooDeep_ = true;
    return Json();
  }
  KeyedArchiver nested;
  nested.depth_ = depth_ + 1;
  object.encodeWithCoder(nested);
  tooDeep_ = tooDeep_ || nested.tooDeep_;
  return Json{{ArchiveFormat::kClassKey, object.className()}, {ArchiveFormat::kFieldsKey, std::move(nested.fields_)}};
}

Result<std::string> KeyedArchiver::encodedData() const {
  if (tooDeep_) {
    return Status::Error(kDomain, 1, "object graph nested deeper than 256 levels (a cycle?)");
  }
  // The compact text of {"$archiver":..,"$version":..,"$top":fields_}, written
  // around the fields' own text rather than through a copy of them.
  const std::string top = toJsonText(fields_);
  if (top.empty()) return top;  // allocation failure
  static const std::string head = std::string("{\"") + ArchiveFormat::kArchiverKey + "\":\"" +
                                  ArchiveFormat::kArchiverName + "\",\"" + ArchiveFormat::kVersionKey +
                                  "\":" + std::to_string(ArchiveFormat::kVersion) + ",\"" +
                                  ArchiveFormat::kTopKey + "\":";
  std::string text;
  text.reserve(head.size() + top.size() + 1);
  text.append(head).append(top).push_back('}');
  return text;
}

std::string KeyedArchiver::encodedDataOrEmpty() const {
  Result<std::string> data = encodedData();
  if (!data.ok()) {
    Log::error("keyed archiver: {}", data.status().toString());
    return std::string();
  }
  return std::move(data).value();
}

Status KeyedArchiver::writeTo(const std::filesystem::path& path) const {
  Result<std::string> data = encodedData();
  if (!data.ok()) return data.status();
  return Files::writeAtomically(path, *data);
}

std::string KeyedArchiver::archivedData(const std::shared_ptr<const Codable>& root, std::string_view rootKey) {
  KeyedArchiver archiver;
  archiver.encodeObject(rootKey, root);
  return archiver.encodedDataOrEmpty();
}

std::string KeyedArchiver::archivedData(const Codable& root, std::string_view rootKey) {
  KeyedArchiver archiver;
  archiver.fields_[std::string(rootKey)] = archiver.objectValue(root);
  return archiver.encodedDataOrEmpty();
}

Status KeyedArchiver::archiveRootObject(const std::shared_ptr<const Codable>& root, const std::filesystem::path& path,
                                        std::string_view rootKey) {
  KeyedArchiver archiver;
  archiver.encodeObject(rootKey, root);
  return archiver.writeTo(path);
}

}  // namespace rt
