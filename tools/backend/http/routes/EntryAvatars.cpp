/*
 * Writes avatar addresses into JSON entries in place. The entry's kind selects the key names to
 * read, and an entry without a usable picture gets the address the shared data returns for its
 * kind, id and name. Null shared data leaves the entries untouched.
 */
#include "tools/backend/http/routes/EntryAvatars.h"

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendData.h"

namespace backend {

namespace {

struct EntryFields {
  const char* kind;
  const char* id;
  const char* name;
  // Read only when the main name is empty; kinds with a single name repeat it here.
  const char* altName;
  const char* avatar;
};

EntryFields fieldsOf(EntryKind kind) {
  switch (kind) {
    case EntryKind::Person:
      return {"person", "userId", "realName", "userName", "avatar"};
    case EntryKind::Class:
      return {"class", "classId", "className", "className", "classAvatar"};
    case EntryKind::Group:
      return {"group", "groupId", "groupName", "groupName", "groupAvatar"};
    // Discussions use the group's keys and differ only in the kind passed to avatarAddress.
    case EntryKind::Discussion:
      return {"discussion", "groupId", "groupName", "groupName", "groupAvatar"};
    case EntryKind::Account:
      return {"account", "publicId", "publicName", "publicName", "avatar"};
  }
  return {"person", "userId", "realName", "userName", "avatar"};
}

void fillOne(BackendData& data, rt::Json& entry, const EntryFields& fields) {
  if (!entry.is_object()) return;
  const auto present = entry.find(fields.avatar);
  // An avatar that is empty or not a string counts as missing and is replaced.
  if (present != entry.end() && present->is_string() && !present->get<std::string>().empty()) return;
  const std::string id = rt::stringValue(entry.value(fields.id, rt::Json()));
  if (id.empty()) return;
  std::string name = rt::stringValue(entry.value(fields.name, rt::Json()));
  if (name.empty()) name = rt::stringValue(entry.value(fields.altName, rt::Json()));
  const std::string address = data.avatarAddress(fields.kind, id, name);
  if (!address.empty()) entry[fields.avatar] = address;
}

}  // namespace

void EntryAvatars::fill(const std::shared_ptr<BackendData>& data, rt::Json& entries, EntryKind kind) {
  if (!data) return;
  const EntryFields fields = fieldsOf(kind);
  if (entries.is_array()) {
    for (auto& entry : entries) fillOne(*data, entry, fields);
  } else {
    fillOne(*data, entries, fields);
  }
}

}  // namespace backend
