/*
 * Edits the signed-in user's favourites so that the database leads and the rest follows. remove(),
 * rename() and move() each write in one transaction, and only once it has committed do they delete
 * files or change the caller's objects, so a failed write leaves both as they were. Stored paths
 * come in more than one form, and the path helpers turn them into the form that playing, sending
 * or deleting needs.
 */
#include "me/favourites/FavouritesManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/ChatStoreInterface.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/text/StringOps.h"

namespace me {

namespace {

constexpr const char* kDocumentsWord = "Documents";

// Runs `writes` on the other store's open connection inside one transaction;
// false (everything rolled back) when any write or the commit fails.
template <class Writes>
bool inOneTransaction(Writes&& writes) {
  bool ok = false;
  const bool opened = SVOtherDB::shareOtherDB()->executeOperate([&](SQLiteConnection& db) {
    if (!db.beginTransaction()) return;
    // A failed write skips the commit, and a failed commit falls through as well, so both end in
    // the rollback below with `ok` still false.
    if (writes(db) && db.commit()) {
      ok = true;
      return;
    }
    (void)db.rollback();
  });
  return opened && ok;
}

// Compares whole path parts after resolving "..", so for the folder /a/Documents neither
// /a/DocumentsOld/x nor /a/Documents/../x is inside. The test works on the text alone and follows
// no symbolic links.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto normal = path.lexically_normal();
  const auto base = folder.lexically_normal();
  auto [end, at] = std::mismatch(base.begin(), base.end(), normal.begin(), normal.end());
  if (end != base.end()) return false;
  // The folder itself is not inside it; a trailing empty part is the folder too.
  return at != normal.end() && !at->empty();
}

}  // namespace

FavouritesManager::FavouritesManager(UserSession&) {}

std::shared_ptr<FavouritesManager> FavouritesManager::current() {
  auto session = UserSession::current();
  if (!session) return nullptr;
  FavouritesManager& manager = session->component<FavouritesManager>();
  // The pointer leads to the manager but shares ownership of the session, so whoever holds it
  // keeps the session, and with it the manager, alive.
  return std::shared_ptr<FavouritesManager>(session, &manager);
}

FavouritesManager::Favourites FavouritesManager::pictures() const {
  auto rows = SVSqliteMgr::sharedInstance()->querFavoriteByType(kPicture);
  return rows ? *rows : Favourites{};
}

FavouritesManager::Favourites FavouritesManager::recordings() const {
  auto rows = SVSqliteMgr::sharedInstance()->querFavoriteByType(kRecording);
  if (!rows) return {};
  // Highest number first; the stable sort leaves recordings with equal numbers in the order the
  // query gave.
  std::stable_sort(rows->begin(), rows->end(),
                   [](const auto& a, const auto& b) { return a->orderNumber > b->orderNumber; });
  return *rows;
}

bool FavouritesManager::remove(const Favourites& favourites) {
  const bool ok = inOneTransaction([&](SQLiteConnection& db) {
    for (const auto& favourite : favourites) {
      if (favourite && !db.executeUpdate("delete from t_favorite where autoID=?", {favourite->autoID})) return false;
    }
    return true;
  });
  if (!ok) return false;
  for (const auto& favourite : favourites) {
    if (!favourite || !favourite->filePath || favourite->filePath->empty()) continue;
    const std::string& stored = *favourite->filePath;
    // The removed rows are already gone, so a favourite found here is another one that still needs
    // the file. This is why the files come after the commit.
    if (fileHeldElsewhere(stored)) continue;
    const std::filesystem::path file = favourite->contentType == kRecording ? recordingPlayPath(stored)
                                                                            : resolvedPath(stored);
    if (!isInside(file, rt::Home::shared().documents())) continue;
    // The rows are deleted by now, so a file that cannot be removed does not turn the result into
    // a failure. A file shared by two removed favourites is simply missing the second time.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return true;
}

bool FavouritesManager::fileHeldElsewhere(const std::string& stored) const {
  if (auto others = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(stored); others && !others->empty())
    return true;
  auto chat = SVSqliteMgr::sharedInstance()->chatStore();
  if (!chat) return true;  // no chat store to ask: keep the file
  // A chat message may hold the path as it was stored or in its resolved form, so both are looked
  // up.
  for (const std::string& path : {stored, resolvedPath(stored)}) {
    if (auto messages = chat->getMessageDataWithMediaPath(path); messages && !messages->empty()) return true;
  }
  return false;
}

bool FavouritesManager::rename(Favorite& favourite, const std::string& title) {
  const std::string trimmed = rt::trimWhitespace(title);
  const bool ok = inOneTransaction([&](SQLiteConnection& db) {
    // In SQLite an update that matches no row still succeeds, so the count is what reveals a
    // favourite that no longer exists; the transaction is then rolled back and the object keeps
    // its name.
    return db.executeUpdate("update t_favorite set fileName=? where autoID=?", {trimmed, favourite.autoID}) &&
           db.changes() == 1;
  });
  if (ok) favourite.fileName = trimmed;
  return ok;
}

bool FavouritesManager::move(Favourites& list, std::size_t from, std::size_t to) {
  if (from >= list.size() || to >= list.size()) return false;
  if (from == to) return true;
  // The numbers the rows from..to take once moved: each place keeps its number.
  const std::size_t low = std::min(from, to), high = std::max(from, to);
  // With A, B, C numbered 9, 7, 5, moving A from 0 to 2 gives B 9, C 7, A 5: the numbers stay in
  // place and the favourites shift past them. Rows outside the range need no write. Entries inside
  // it must not be null.
  std::vector<int> numbers;
  for (std::size_t i = low; i <= high; ++i) numbers.push_back(list[i]->orderNumber);
  Favourites moved(list.begin() + static_cast<long>(low), list.begin() + static_cast<long>(high) + 1);
  if (from < to)
    std::rotate(moved.begin(), moved.begin() + 1, moved.end());
  else
    std::rotate(moved.rbegin(), moved.rbegin() + 1, moved.rend());
  const bool ok = inOneTransaction([&](SQLiteConnection& db) {
    for (std::size_t i = 0; i < moved.size(); ++i) {
      if (!db.executeUpdate("update t_favorite set orderNumber=? where autoID=?", {numbers[i], moved[i]->autoID}))
        return false;
    }
    return true;
  });
  if (!ok) return false;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    moved[i]->orderNumber = numbers[i];
    list[low + i] = moved[i];
  }
  return true;
}

std::string FavouritesManager::resolvedPath(const std::string& stored) {
  const std::filesystem::path path(stored);
  if (path.is_absolute() && isInside(path, rt::Home::shared().root())) return stored;
  return SVCommonServe::setDocumentPathPrefix(rt::Json(stored)).value_or(stored);
}

// Keeps what follows the first "Documents" and its separator: "/x/Documents/voice/a.amr" gives
// "voice/a.amr". A path that ends with the word gives an empty text, and one without it comes back
// unchanged.
std::string FavouritesManager::recordingRelativePath(const std::string& stored) {
  const auto at = stored.find(kDocumentsWord);
  if (at == std::string::npos) return stored;
  const std::string rest = stored.substr(at + std::char_traits<char>::length(kDocumentsWord));
  return rest.empty() ? rest : rest.substr(1);
}

std::string FavouritesManager::recordingPlayPath(const std::string& stored) {
  return resolvedPath(recordingRelativePath(stored));
}

std::shared_ptr<Favorite> FavouritesManager::forSending(const Favorite& favourite) {
  // The path is changed on a copy, so the listed favourite keeps its stored form. Pictures leave
  // with a resolved path, recordings with a relative one, and other kinds as they are.
  auto copy = std::make_shared<Favorite>(favourite);
  const std::string stored = favourite.filePath.value_or("");
  if (favourite.contentType == kPicture)
    copy->filePath = resolvedPath(stored);
  else if (favourite.contentType == kRecording)
    copy->filePath = recordingRelativePath(stored);
  return copy;
}

std::string FavouritesManager::durationText(int seconds) {
  // Negative lengths count as 0. 75 seconds give "01:15" and 3725 give "01:02:05"; hours appear
  // from 3600 on.
  seconds = std::max(seconds, 0);
  if (seconds < 3600) return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
  return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

}  // namespace me
