/*
 * Stores and reads one file per kind and user. Storing and reading both begin with
 * getDetailPathWithType, and a refused kind or user id ends the call there without touching the
 * disk. A store then replaces the whole file, while a read hands it to the unarchiver. Nothing is
 * remembered between calls, so the folder is looked up, and made if missing, each time.
 */
#include "foundation/files/SVStoreZoneData.h"

#include <fmt/format.h>

#include "foundation/files/SafePathName.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

namespace {

// Indexed by type, so the order must follow the Type enum: kind 8 for user 42 gives
// schoolInfoType-42.plist in the cache folder.
constexpr const char* kFileFormats[] = {
    "{}/classzone-{}",      "{}/personDetail-{}",   "{}/message-{}", "{}/ablum-{}", "{}/diary-{}", "{}/weibo-{}",
    "{}/personZoneType-{}", "{}/personHomeType-{}", "{}/schoolInfoType-{}.plist",
};

// Replaces the file at the path: the old one goes first, so that a failed
// write leaves nothing stale behind.
void replaceFile(std::string_view data, const std::filesystem::path& path) {
  if (rt::Files::exists(path)) static_cast<void>(rt::Files::removeItem(path));
  SVStoreZoneData::codeArrayWithData(data, path);
}

}  // namespace

void SVStoreZoneData::storeArchive(const std::string& archive, int type, std::string_view userId) {
  auto path = getDetailPathWithType(type, userId);
  if (!path) return;
  if (archive.empty()) {
    // The list could not be archived: nothing readable is left for this kind.
    if (rt::Files::exists(*path)) static_cast<void>(rt::Files::removeItem(*path));
    return;
  }
  replaceFile(archive, *path);
}

void SVStoreZoneData::storeDataWithData(std::string_view data, int type, std::string_view userId) {
  auto path = getDetailPathWithType(type, userId);
  // Unlike storeArchive, empty bytes are not a special case here: they are passed on to be
  // written.
  if (path) replaceFile(data, *path);
}

std::optional<SVStoreZoneData::Objects> SVStoreZoneData::readDataWithUserId(std::string_view userId, int type) {
  auto path = getDetailPathWithType(type, userId);
  if (!path) return std::nullopt;
  return getModelWith(*path);
}

std::optional<SVStoreZoneData::Objects> SVStoreZoneData::getModelWith(const std::filesystem::path& path) {
  return rt::KeyedUnarchiver::unarchiveObjectsWithFile(path);
}

void SVStoreZoneData::codeArrayWithData(std::string_view data, const std::filesystem::path& path) {
  if (!rt::Files::writeAtomically(path, data).ok() && rt::Files::exists(path)) {
    static_cast<void>(rt::Files::removeItem(path));
  }
}

std::optional<std::filesystem::path> SVStoreZoneData::getDetailPathWithType(int type, std::string_view userId) {
  // This check also keeps type within the nine entries of kFileFormats, which is indexed below
  // without another test.
  if (type < kClassZone || type > kSchoolInfo) return std::nullopt;
  // The id becomes part of a file name, so one such as a/b is refused, before the folder is made.
  if (!SafePathName::isSafeSegment(userId)) return std::nullopt;
  const std::filesystem::path folder = createDirectory();
  return std::filesystem::path(fmt::format(fmt::runtime(kFileFormats[type]), folder.string(), userId));
}

std::filesystem::path SVStoreZoneData::createDirectory() {
  const std::filesystem::path folder = rt::Home::shared().documents() / "cache";
  if (!rt::Files::exists(folder)) static_cast<void>(rt::Files::createDirectories(folder));
  return folder;
}
