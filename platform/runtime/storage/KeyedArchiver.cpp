/*
 * Builds the archive as text while objects are being encoded. The encode methods turn a value into
 * JSON text and hand it to put(), which keeps it in fields_. An object is given a nested archiver
 * of its own, whose finished fields are pasted into the parent's text as one value. encodedData()
 * wraps the top fields in the archive header, and it is there that a graph found too deep during
 * encoding is reported.
 */
#include "platform/runtime/storage/KeyedArchiver.h"

#include <algorithm>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/ArchiveFormat.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace rt {

namespace {

// Appends the compact text of a JSON string, quoted and escaped as the
// whole document's dump would write it. Printable ASCII other than the quote
// and the backslash stands as it is; any other text goes through the JSON
// library's serializer (escapes, UTF-8 checks), one per thread.
void appendStringText(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return;
  }
  thread_local std::string escaped;
  // Writes into `escaped`, which is declared first so that it outlives the writer. The replace
  // handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
  thread_local nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(escaped), ' ',
                                                         Json::error_handler_t::replace);
  // The writer appends to this buffer, so the previous text has to go first.
  escaped.clear();
  writer.dump(Json(std::string(text)), false, false, 0);
  out += escaped;
}

std::string stringText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendStringText(out, text);
  return out;
}

}  // namespace

// The value must be complete JSON already, since fieldsText() pastes it in unchecked. The key is
// kept raw and is escaped there.
void KeyedArchiver::put(std::string_view key, std::string valueText) {
  auto same = std::find_if(fields_.begin(), fields_.end(), [&](const auto& field) { return field.first == key; });
  if (same != fields_.end()) {
    same->second = std::move(valueText);
    return;
  }
  fields_.emplace_back(std::string(key), std::move(valueText));
}

void KeyedArchiver::encodeString(std::string_view key, std::string_view value) { put(key, stringText(value)); }
void KeyedArchiver::encodeInt(std::string_view key, std::int64_t value) { put(key, std::to_string(value)); }
void KeyedArchiver::encodeDouble(std::string_view key, double value) { put(key, toJsonText(Json(value))); }
void KeyedArchiver::encodeBool(std::string_view key, bool value) { put(key, value ? "true" : "false"); }

void KeyedArchiver::encodeData(std::string_view key, std::string_view bytes) {
  put(key, toJsonText(ArchiveFormat::dataValue(bytes)));
}

void KeyedArchiver::encodeObject(std::string_view key, const std::shared_ptr<const Codable>& object) {
  put(key, objectText(object));
}

void KeyedArchiver::encodeObjectList(std::string_view key, const std::vector<std::shared_ptr<const Codable>>& objects) {
  std::string list = "[";
  for (const auto& object : objects) {
    // Every element adds at least "null", so a size above 1 means that one has been written
    // already. Null pointers keep their place in the array, and an empty list gives "[]".
    if (list.size() > 1) list.push_back(',');
    list += objectText(object);
  }
  list.push_back(']');
  put(key, std::move(list));
}

void KeyedArchiver::encodeJson(std::string_view key, const Json& value) {
  // The value is escaped before it is wrapped, so the wrapper's own "$json" key does not get a
  // second "$".
  put(key, "{" + stringText(ArchiveFormat::kJsonKey) + ":" + toJsonText(ArchiveFormat::escape(value)) + "}");
}

std::string KeyedArchiver::objectText(const std::shared_ptr<const Codable>& object) {
  if (!object) return "null";
  return objectText(*object);
}

std::string KeyedArchiver::objectText(const Codable& object) {
  // The top archiver has depth 0 and each object's archiver one more than its parent, so 256
  // objects can be nested and the 257th is refused. This also ends the recursion of a cycle. The
  // "null" is a filler that never reaches an archive, because encodedData() fails once the flag is
  // set.
  if (depth_ >= ArchiveFormat::kMaxDepth) {
    tooDeep_ = true;
    return "null";
  }
  KeyedArchiver nested;
  nested.depth_ = depth_ + 1;
  object.encodeWithCoder(nested);
  // The nested archiver is gone after this call, so its flag is passed up here. Nothing clears it
  // again, not even encoding another value under the same key.
  tooDeep_ = tooDeep_ || nested.tooDeep_;
  static const std::string classKey = stringText(ArchiveFormat::kClassKey);
  static const std::string fieldsKey = stringText(ArchiveFormat::kFieldsKey);
  std::string text = "{" + classKey + ":";
  appendStringText(text, object.className());
  text.append(",").append(fieldsKey).append(":").append(nested.fieldsText()).push_back('}');
  return text;
}

std::string KeyedArchiver::fieldsText() const {
  // Two braces, and for each field two quotes, a colon and a comma. For {"a":1} this gives 8 where
  // 7 are used, as the first field has no comma. Keys that need escaping may exceed the estimate,
  // and the string then grows.
  std::size_t size = 2;
  for (const auto& [key, value] : fields_) size += key.size() + value.size() + 4;
  std::string text;
  text.reserve(size);
  text.push_back('{');
  for (const auto& [key, value] : fields_) {
    if (text.size() > 1) text.push_back(',');
    appendStringText(text, key);
    text.push_back(':');
    text += value;
  }
  text.push_back('}');
  return text;
}

// Leaves the fields untouched, so it can be called again after more has been encoded.
Result<std::string> KeyedArchiver::encodedData() const {
  if (tooDeep_) {
    return Status::Error(kDomain, 1, "object graph nested deeper than 256 levels (a cycle?)");
  }
  // {"$archiver":..,"$version":..,"$top":<the fields>}
  static const std::string head = "{" + stringText(ArchiveFormat::kArchiverKey) + ":" +
                                  stringText(ArchiveFormat::kArchiverName) + "," +
                                  stringText(ArchiveFormat::kVersionKey) + ":" +
                                  std::to_string(ArchiveFormat::kVersion) + "," +
                                  stringText(ArchiveFormat::kTopKey) + ":";
  std::string text = head;
  text += fieldsText();
  text.push_back('}');
  return text;
}

// For callers that receive a plain string: the reason for a failure goes to the log, and the empty
// result cannot be confused with an archive, which has at least its header.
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
  // Returned before the file is touched, so an archive already at the path survives a graph that
  // is too deep.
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
  // Calls objectText() directly because encodeObject() wants a shared_ptr, which a caller's own
  // object may not have.
  archiver.put(rootKey, archiver.objectText(root));
  return archiver.encodedDataOrEmpty();
}

Status KeyedArchiver::archiveRootObject(const std::shared_ptr<const Codable>& root, const std::filesystem::path& path,
                                        std::string_view rootKey) {
  KeyedArchiver archiver;
  archiver.encodeObject(rootKey, root);
  return archiver.writeTo(path);
}

}  // namespace rt
