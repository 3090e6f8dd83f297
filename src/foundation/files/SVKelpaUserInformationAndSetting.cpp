/*
 * Loads and saves one settings dictionary per user as a property list named by the user's id.
 * Reading turns each kind of failure into an empty dictionary, so callers need no error path.
 * Writing validates first and touches the disk only afterwards, logging a warning when it gives
 * up.
 */
#include "foundation/files/SVKelpaUserInformationAndSetting.h"

#include "foundation/files/PrivateFiles.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"

SVKelpaUserInformationAndSetting::SVKelpaUserInformationAndSetting() { createDirectory(); }

std::filesystem::path SVKelpaUserInformationAndSetting::createDirectory() {
  const std::filesystem::path folder = rt::Home::shared().documents() / kFolderName;
  if (!rt::Files::exists(folder)) static_cast<void>(PrivateFiles::makeFolder(folder));  // every user's settings
  return folder;
}

std::optional<std::filesystem::path> SVKelpaUserInformationAndSetting::userFilePath() {
  auto uid = CurrentUser::currentUserId();
  if (!uid) return std::nullopt;
  return rt::Home::shared().documents() / kFolderName / *uid;
}

rt::Json SVKelpaUserInformationAndSetting::getUserInformationDictonary() const {
  auto path = userFilePath();
  if (!path || !rt::Files::exists(*path)) return rt::Json::object();
  auto dictionary = rt::PropertyList::readFile(*path);
  // A file that parses but holds something other than a dictionary, such as an array, also reads
  // as empty, so the caller can set keys on the result.
  if (!dictionary.ok() || !dictionary->is_object()) return rt::Json::object();
  return std::move(dictionary).value();
}

void SVKelpaUserInformationAndSetting::storeUserInformationWithDictionary(const rt::Json& dictionary) const {
  auto path = userFilePath();
  if (!path) return;
  if (!dictionary.is_object()) {
    rt::Log::warn("settings of user {} not written: not a dictionary", path->filename().string());
    return;
  }
  // Checked before anything is written, so a value that a property list cannot hold leaves the
  // previous settings in place.
  if (const auto checked = rt::PropertyList::check(dictionary); !checked.ok()) {
    rt::Log::warn("settings of user {} not written: {}", path->filename().string(), checked.toString());
    return;
  }
  // Repeated here because the folder may have been removed since the constructor made it.
  createDirectory();
  auto status = rt::PropertyList::writeFile(*path, dictionary);
  if (!status.ok()) rt::Log::warn("settings of user {} not written: {}", path->filename().string(), status.toString());
}

void SVKelpaUserInformationAndSetting::delegateIncash() const {
  auto path = userFilePath();
  if (path && rt::Files::exists(*path)) static_cast<void>(rt::Files::removeItem(*path));
}
