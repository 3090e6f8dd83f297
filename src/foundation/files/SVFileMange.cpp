/*
 * Builds paths under Documents/User<uid> for the signed-in user and creates, reads and appends to
 * files in that user's areas. The named calls take the same route: a getter gives the area's
 * folder, inArea() checks the name against it, and createIn(), readAll(), readText() or
 * appendToExisting() does the file work. A missing user or a refused name travels along that route
 * as an empty optional and ends as nothing or false. The user is looked up anew on each call, so
 * paths follow a change of user.
 */
#include "foundation/files/SVFileMange.h"

#include <mutex>
#include <set>

#include "foundation/files/PrivateFiles.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

// The subfolders createFileDir() puts into a new user folder.
constexpr const char* kAreas[] = {"DataBase", "Kelpa", "KelpaEnglish", "Tessko"};

// Users whose English-learning area was made (or found) in this run.
struct EnglishAreaMemo {
  std::mutex mutex;  // guards users
  std::set<std::string> users;
  rt::ResetHook resetHook{[] {
    auto& memo = englishAreaMemo();
    std::lock_guard<std::mutex> guard(memo.mutex);
    // After a reset the next request for the area looks at the disk again.
    memo.users.clear();
  }};

  static EnglishAreaMemo& englishAreaMemo() {
    return rt::untilExit<EnglishAreaMemo>();
  }
};

std::optional<SVFileMange::Path> userFolder() {
  auto uid = CurrentUser::currentUserId();
  if (!uid) return std::nullopt;
  // For the user id "42" this is Documents/User42.
  return rt::Home::shared().documents() / ("User" + *uid);
}

std::optional<SVFileMange::Path> areaPath(const char* area) {
  auto folder = userFolder();
  if (!folder) return std::nullopt;
  return *folder / area;
}

// The name as a path inside the area; nothing for a name that is empty,
// absolute or climbs out with "..".
std::optional<SVFileMange::Path> inArea(const std::optional<SVFileMange::Path>& area, std::string_view name) {
  if (!area || name.empty()) return std::nullopt;
  const SVFileMange::Path relative(name);
  if (relative.is_absolute()) return std::nullopt;
  // Compared part by part, so "a..b" passes, while "x/../y" is refused even though it would stay
  // inside.
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return *area / relative;
}

std::optional<std::string> readAll(const std::optional<SVFileMange::Path>& path) {
  if (!path) return std::nullopt;
  auto bytes = rt::Files::readAll(*path);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

std::optional<std::string> readText(const std::optional<SVFileMange::Path>& path) {
  auto bytes = readAll(path);
  // Bytes that are not valid UTF-8 read as nothing here, though readAll() returns them.
  if (!bytes || !rt::isValidUtf8(*bytes)) return std::nullopt;
  return bytes;
}

bool appendToExisting(const std::optional<SVFileMange::Path>& path, std::string_view data) {
  // Appending never starts a file: a missing one, or a folder at the path, gives false.
  if (!path || !rt::Files::exists(*path) || rt::Files::isDirectory(*path)) return false;
  return rt::Files::append(*path, data).ok();
}

std::optional<SVFileMange::Path> createIn(const std::optional<SVFileMange::Path>& path, std::string_view data) {
  if (!path) return std::nullopt;
  return SVFileMange::createFile(*path, data);
}

}  // namespace

// The path functions here do not use this copy of the id; they ask CurrentUser themselves.
SVFileMange::SVFileMange() : strUserID_(CurrentUser::currentUserId()) {}

// Returns Documents whatever happens, even with nobody signed in. The areas are made only when
// this call has just made the user folder, which is owner-only; a user folder already there is
// left as it is.
SVFileMange::Path SVFileMange::createFileDir(std::string_view /*unused*/) {
  const Path documents = rt::Home::shared().documents();
  auto folder = userFolder();
  if (folder && !rt::Files::exists(*folder) && PrivateFiles::makeFolder(*folder)) {
    for (const char* area : kAreas) {
      if (!rt::Files::exists(*folder / area)) static_cast<void>(rt::Files::createDirectories(*folder / area));
    }
  }
  return documents;
}

// Only works out the path, as do the Kelpa and Tessko getters; nothing is made on disk.
std::optional<SVFileMange::Path> SVFileMange::getDataBase_FilePath() { return areaPath("DataBase"); }

std::optional<SVFileMange::Path> SVFileMange::getKelpa_FilePath() { return areaPath("Kelpa"); }

std::optional<SVFileMange::Path> SVFileMange::getTessko_FilePath() { return areaPath("Tessko"); }

// Unlike the other getters this one makes the folder, once per user and run. The lock is held
// while it is made, so a second thread asking for it waits until it is there. A failure is not
// remembered, so the next call tries again.
std::optional<SVFileMange::Path> SVFileMange::getKelpaEnglish_FilePath() {
  auto uid = CurrentUser::currentUserId();
  if (!uid) return std::nullopt;
  const Path path = rt::Home::shared().documents() / ("User" + *uid) / "KelpaEnglish";
  auto& memo = EnglishAreaMemo::englishAreaMemo();
  memo.resetHook.arm();
  std::lock_guard<std::mutex> guard(memo.mutex);
  if (memo.users.contains(*uid)) return path;
  if (!creatDirectoryAtPath(path)) return std::nullopt;
  memo.users.insert(*uid);
  return path;
}

bool SVFileMange::creatDirectoryAtPath(const Path& path) {
  if (rt::Files::exists(path)) return true;
  return rt::Files::createDirectories(path).ok();
}

std::optional<SVFileMange::Path> SVFileMange::createFile(const Path& path, std::string_view data) {
  // A path already taken is an error (EEXIST, which PrivateFiles::makeFile also relies on), so an
  // existing file is not overwritten and the caller gets nothing.
  if (!rt::Files::createFile(path, data).ok()) return std::nullopt;
  return path;
}

// The file is made empty; createAndWriteKelpaFile() is the form that takes content.
std::optional<SVFileMange::Path> SVFileMange::createKelpaFile(std::string_view name) {
  return createIn(inArea(getKelpa_FilePath(), name), {});
}

std::optional<SVFileMange::Path> SVFileMange::createKelpaEnglishFile(std::string_view name) {
  return createIn(inArea(getKelpaEnglish_FilePath(), name), {});
}

std::optional<SVFileMange::Path> SVFileMange::createTesskoFile(std::string_view name) {
  return createIn(inArea(getTessko_FilePath(), name), {});
}

std::optional<SVFileMange::Path> SVFileMange::createAndWriteKelpaFile(std::string_view name, std::string_view data) {
  return createIn(inArea(getKelpa_FilePath(), name), data);
}

std::optional<SVFileMange::Path> SVFileMange::createAndWriteTesskoFile(std::string_view name, std::string_view data) {
  return createIn(inArea(getTessko_FilePath(), name), data);
}

// Takes a name relative to the area or a full path that contains the area's path, and makes
// missing folders in between, so "unit1/a.txt" works before unit1 exists.
std::optional<SVFileMange::Path> SVFileMange::createAndWriteKelpaEnglishFile(std::string_view name,
                                                                           std::string_view data) {
  auto area = getKelpaEnglish_FilePath();
  if (!area) return std::nullopt;
  std::optional<Path> path;
  const std::string areaText = area->string();
  if (name.find(areaText) != std::string_view::npos) {
    // A full path inside the area: keep it, but not when it climbs out again.
    const Path full(name);
    // With the area /d/User42/KelpaEnglish, "/d/User42/KelpaEnglish/u1/a" becomes "u1/a". A path
    // that climbs out, such as "/d/User42/KelpaEnglish/../x", becomes "../x", which inArea()
    // refuses. The same happens when the area's text only turns up further along in another
    // absolute path.
    const Path relative = full.lexically_normal().lexically_relative(*area);
    path = inArea(area, relative.string());
  } else {
    path = inArea(area, name);
  }
  if (!path) return std::nullopt;
  // The result is not checked: if the folder could not be made, createFile() decides the outcome.
  if (!rt::Files::exists(*path)) static_cast<void>(creatDirectoryAtPath(path->parent_path()));
  return createFile(*path, data);
}

std::optional<std::string> SVFileMange::readFileWithData(const Path& path) const { return readAll(path); }

// Takes the path as given, without the inArea() check that the named readers make.
std::optional<std::string> SVFileMange::readFileWithString(const Path& path) const { return readText(path); }

std::optional<std::string> SVFileMange::readKelpaFileWithData(std::string_view name) const {
  return readAll(inArea(getKelpa_FilePath(), name));
}

// Even a read makes the KelpaEnglish folder when it is missing, through its getter.
std::optional<std::string> SVFileMange::readKelpaEnglishFileWithData(std::string_view name) const {
  return readAll(inArea(getKelpaEnglish_FilePath(), name));
}

std::optional<std::string> SVFileMange::readTesskoFileWithData(std::string_view name) const {
  return readAll(inArea(getTessko_FilePath(), name));
}

std::optional<std::string> SVFileMange::readKelpaFileWithString(std::string_view name) const {
  return readText(inArea(getKelpa_FilePath(), name));
}

std::optional<std::string> SVFileMange::readKelpaEnglishFileWithString(std::string_view name) const {
  return readText(inArea(getKelpaEnglish_FilePath(), name));
}

std::optional<std::string> SVFileMange::readTesskoFileWithString(std::string_view name) const {
  return readText(inArea(getTessko_FilePath(), name));
}

// Adds to the end of the file; earlier content stays. The same holds for the other write calls
// below.
bool SVFileMange::writeFileWithData(const Path& path, std::string_view data) const {
  return appendToExisting(path, data);
}

bool SVFileMange::writeFileWithString(const Path& path, std::string_view text) const {
  return appendToExisting(path, text);
}

bool SVFileMange::WriteKelpaFileWithData(std::string_view name, std::string_view data) const {
  return appendToExisting(inArea(getKelpa_FilePath(), name), data);
}

bool SVFileMange::WriteKelpaEnglishFileWithData(std::string_view name, std::string_view data) const {
  return appendToExisting(inArea(getKelpaEnglish_FilePath(), name), data);
}

bool SVFileMange::WriteTesskoFileWithData(std::string_view name, std::string_view data) const {
  return appendToExisting(inArea(getTessko_FilePath(), name), data);
}

// The text is not checked for valid UTF-8 on the way in, but readKelpaFileWithString() gives
// nothing if the file is not valid as a whole.
bool SVFileMange::WriteKelpaFileWithString(std::string_view name, std::string_view text) const {
  return WriteKelpaFileWithData(name, text);
}

bool SVFileMange::WriteKelpaEnglishFileWithString(std::string_view name, std::string_view text) const {
  return WriteKelpaEnglishFileWithData(name, text);
}

bool SVFileMange::WriteTesskoFileWithString(std::string_view name, std::string_view text) const {
  return WriteTesskoFileWithData(name, text);
}
