#pragma once

// me::FavouritesManager: the signed-in user's favourites in t_favorite of the
// other store: pictures (content type 1) and drawing recordings (type 3),
// read, deleted, renamed and reordered for the favourites screen.
//
// A component of the signed-in user's UserSession (current()); a screen
// holds it for one call only. The calls run at once on the caller's thread
// (the store takes its own lock); the screen changes its lists only after a
// call has succeeded, so a failed write shows the store's truth.
//
// Recordings are ordered by orderNumber, largest first (a new row's number
// is its autoID, so newer ones lead). A move gives the moved row the number
// of the row at its new place and shifts the rows between by one place,
// every write of it in one transaction: the set of numbers stays the same
// and either all rows change or none.
//
// Deleting a favourite deletes its row, and its file when nothing else holds
// that file: no other favourite and no chat message (favourites of chat
// pictures share the chat's own file), and only inside the Documents folder.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Favorite;
class UserSession;

namespace me {

class FavouritesManager {
 public:
  using Favourites = std::vector<std::shared_ptr<Favorite>>;

  static constexpr int kPicture = 1;
  static constexpr int kRecording = 3;

  explicit FavouritesManager(UserSession& session);
  FavouritesManager(const FavouritesManager&) = delete;
  FavouritesManager& operator=(const FavouritesManager&) = delete;

  // The signed-in user's manager, made on first use; null when nobody is
  // signed in.
  static std::shared_ptr<FavouritesManager> current();

  // The pictures in the order the store gives them.
  Favourites pictures() const;
  // The recordings, orderNumber largest first.
  Favourites recordings() const;

  // Deletes the rows (and the files nothing else holds), in one transaction;
  // false when the store refused, nothing deleted then.
  bool remove(const Favourites& favourites);
  // Stores the title, blanks trimmed from both ends, as the recording's
  // fileName; false (the row unchanged) when the store refused.
  bool rename(Favorite& favourite, const std::string& title);
  // Moves the row at `from` to `to` in `list` (ordered as recordings()),
  // writing the order numbers of the rows from `from` to `to` in one
  // transaction. The list changes only when the store took every write;
  // false on a position past the end or a refused write.
  bool move(Favourites& list, std::size_t from, std::size_t to);

  // A stored path resolved for reading: one inside an application container
  // (the home pattern) as it stands, any other under the Documents folder.
  static std::string resolvedPath(const std::string& stored);
  // A recording's path with a former Documents folder cut off: what follows
  // the first "Documents" less its slash; any other path as it stands.
  static std::string recordingRelativePath(const std::string& stored);
  // Where a recording plays from: the cut, then the resolution.
  static std::string recordingPlayPath(const std::string& stored);
  // The favourite as the chat receives it: a picture with its resolved path,
  // a recording with its cut path. A copy; the store is not written.
  static std::shared_ptr<Favorite> forSending(const Favorite& favourite);
  // "mm:ss" under an hour, "hh:mm:ss" from an hour on.
  static std::string durationText(int seconds);

 private:
  bool fileHeldElsewhere(const std::string& stored) const;
};

}  // namespace me
