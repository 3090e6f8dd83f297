/*
 * Keeps a single account record in one property list: saving replaces it, and a lookup gives the
 * password only when the stored user id matches.
 */
#include "request/session/CredentialStore.h"

#include <filesystem>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

namespace fs = std::filesystem;

fs::path credentialFolder() { return rt::Home::shared().library() / "Credentials"; }
fs::path credentialFile() { return credentialFolder() / "account.plist"; }

}  // namespace

bool CredentialStore::savePassword(const std::string& userId, const std::string& password) {
  const auto folder = credentialFolder();
  // The private folder must exist before the password is written; if it cannot be made, nothing is
  // stored.
  if (!rt::Files::createPrivateDirectory(folder).ok()) return false;
  const rt::Json record = {{"userId", userId}, {"password", password}};
  return rt::PropertyList::writeFile(credentialFile(), record, fs::perms::owner_read | fs::perms::owner_write).ok();
}

std::optional<std::string> CredentialStore::passwordForUser(const std::string& userId) {
  auto record = rt::PropertyList::readFile(credentialFile());
  if (!record.ok() || !record->is_object()) return std::nullopt;
  // There is one record for all users: after a save for "7", asking for "8" finds nothing.
  if (rt::stringValue(rt::valueForKey(*record, "userId")) != userId) return std::nullopt;
  const rt::Json& password = rt::valueForKey(*record, "password");
  // Checked first because get<std::string>() throws on another JSON type.
  if (!password.is_string()) return std::nullopt;
  return password.get<std::string>();
}

void CredentialStore::removePassword() {
  if (rt::Files::exists(credentialFile())) (void)rt::Files::removeItem(credentialFile());
}
