/*
 * Keeps the signed-in users in two places: the records in the user defaults, and their password
 * and token in a separate file keyed by user id. Saving splits a record between the two and
 * listing joins them again, so callers see whole records. The id as text is the link and must read
 * the same on both sides.
 */
#include "english/login/EnglishSavedUsers.h"

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Saving and listing both walk these keys, so one added here is moved to the file and joined back
// without further changes.
constexpr const char* kSecretKeys[] = {"passWords", "access_token"};

rt::Json readSecrets() {
  auto read = rt::Files::readAll(EnglishSavedUsers::secretsFile());
  // A missing, unreadable or malformed file counts as holding no secrets.
  if (!read.ok()) return rt::Json::object();
  auto parsed = rt::parseJson(read.value());
  return parsed && parsed->is_object() ? *parsed : rt::Json::object();
}

// A numeric 123 and the text "123" give the same id, so either form finds its secrets.
std::string idOf(const rt::Json& record) {
  const rt::Json& id = rt::valueForKey(record, "selectUserId");
  return id.is_string() ? id.get<std::string>() : id.is_number() ? id.dump() : std::string();
}

}  // namespace

std::filesystem::path EnglishSavedUsers::secretsFile() {
  return rt::Home::shared().library() / "KelpaEnglish" / "saved-user-secrets.json";
}

rt::Json EnglishSavedUsers::list() {
  rt::Json records = rt::UserDefaults::standard().arrayForKey(kListKey);
  if (!records.is_array()) return rt::Json::array();
  const rt::Json secrets = readSecrets();
  for (auto& record : records) {
    if (!record.is_object()) continue;
    auto found = secrets.find(idOf(record));
    if (found == secrets.end()) continue;
    for (const char* key : kSecretKeys)
      if (found->contains(key)) record[key] = (*found)[key];
  }
  return records;
}

bool EnglishSavedUsers::save(rt::Json record) {
  if (!record.is_object()) return false;
  const std::string id = idOf(record);
  if (id.empty()) return false;
  record["selectUserId"] = id;
  record["isAutoLogin"] = "ture";

  rt::Json secrets = readSecrets();
  rt::Json mine = rt::Json::object();
  for (const char* key : kSecretKeys) {
    if (record.contains(key)) mine[key] = record[key];
    record.erase(key);
  }
  // Replaces the user's whole entry, so a secret absent from the new record does not survive from
  // the old one.
  secrets[id] = std::move(mine);
  if (!rt::Files::createPrivateDirectory(secretsFile().parent_path()).ok()) return false;
  // The secrets are written before the list, so a failure here returns with the list unchanged.
  if (!rt::Files::writeAtomically(secretsFile(), secrets.dump(), rt::Files::kFileMode).ok()) return false;

  rt::Json stored = rt::UserDefaults::standard().arrayForKey(kListKey);
  // The saved user goes first and the others keep their order: saving 9 into 7, 9, 4 gives 9, 7,
  // 4.
  rt::Json records = rt::Json::array({record});
  if (stored.is_array()) {
    bool replaced = false;
    for (auto& old : stored) {
      if (!replaced && idOf(old) == id) {
        replaced = true;
        continue;
      }
      records.push_back(old);
    }
  }
  auto& defaults = rt::UserDefaults::standard();
  defaults.setObject(kListKey, records);
  (void)defaults.synchronize();
  return true;
}
