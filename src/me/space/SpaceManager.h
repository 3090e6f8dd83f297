#pragma once

// SpaceManager: what the personal-space screens ask: a user's profile with
// the room summary, the blog pages, the albums and an album's photos, the
// message-board pages and publishing on a board. Each call sends through a
// client of its own that the manager keeps until the reply, so a reply that
// comes while its screen is hidden still ends the screen's loading, and one
// that comes after the screen went away still lands in the cache.
//
// Blog and board pages are merged per owner: a first page replaces the
// owner's list, a further page (before the last entry's publish time)
// appends to it. A first page asks for what was published before now, in
// epoch milliseconds.
//
// A component of the signed-in user's UserSession
// (`session->component<me::SpaceManager>()`, or withSpaceManager); screens
// hold neither beyond a call. Main queue only: calls are made there and
// every completion runs there, exactly once (a failure as a Result with ok
// false and the text to show); a screen's completion holds the screen
// weakly. Ending the manager cancels the requests still out and drops their
// reports.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/session/UserSession.h"
#include "request/core/HeldCalls.h"

class SVModelMeInfo;
class SVModelMessages;
class SVModelPhotos;
class SVModelRoomInfo;
class SVBlogCommets;
class SVUserBlog;
class SVPohtoLists;
class SVUserBlogs;

namespace me {

class SpaceManager {
 public:
  struct Result {
    bool ok = false;
    // A failure's text to show ("" when the server gave none) and code.
    std::string error;
    long errorCode = 0;
    std::shared_ptr<SVModelMeInfo> profile;
    std::shared_ptr<SVModelRoomInfo> room;
    std::shared_ptr<SVUserBlogs> blogs;
    std::shared_ptr<SVPohtoLists> albums;
    std::shared_ptr<SVModelPhotos> photos;
    std::shared_ptr<SVModelMessages> messages;
    // A blog entry with its content, and its comments in the reply's order.
    std::shared_ptr<SVUserBlog> blog;
    std::shared_ptr<SVBlogCommets> comments;
    // A page call: whether older pages may follow.
    bool hasMore = false;
  };
  using Completion = std::function<void(const Result&)>;

  // Posted on the main queue after a board message was published.
  static constexpr const char* kRoomCountChanged = "changRoomCount";

  explicit SpaceManager(UserSession& session);
  ~SpaceManager();
  SpaceManager(const SpaceManager&) = delete;
  SpaceManager& operator=(const SpaceManager&) = delete;

  // The cached profile and room summary of the user; ok only when both are cached.
  Result cachedSpace(const std::string& userId);
  // Fetches the profile and the room summary (both cached); reports once
  // both have come, or at the first failure.
  void loadSpace(const std::string& userId, Completion done);

  // The owner's blog list as last merged, or as cached; null when neither.
  std::shared_ptr<SVUserBlogs> blogs(const std::string& userId);
  void loadBlogs(const std::string& userId, bool firstPage, Completion done);

  // Fetches the entry (with its content) and its comments together;
  // reports once both have come, or at the first failure.
  void loadBlogDetail(const std::string& ownerId, const std::string& blogId, Completion done);
  // Fetches the entry's comments again.
  void loadBlogComments(const std::string& blogId, Completion done);
  // Publishes a comment on the owner's entry, or a reply to a comment; the
  // text goes as typed.
  void publishBlogComment(const std::string& ownerId, const std::string& blogId, const std::string& text,
                          Completion done);
  void publishBlogReply(const std::string& commentId, const std::string& text, Completion done);

  void loadAlbums(const std::string& userId, Completion done);
  void loadPhotos(const std::string& userId, const std::string& albumId, Completion done);

  // The owner's board as last merged, or as cached; null when neither.
  std::shared_ptr<SVModelMessages> boardMessages(const std::string& userId);
  void loadBoard(const std::string& userId, bool firstPage, Completion done);
  // Publishes the text on the owner's board; kRoomCountChanged on success.
  void publishBoardMessage(const std::string& userId, const std::string& text, Completion done);

 private:
  class Call;
  // What differs between the blog and the board pages: the client, its
  // list, the cache and the request (defined beside the manager).
  struct BlogPages;
  struct BoardPages;

  std::shared_ptr<Call> newCall(Completion done);
  // A call on a space client of its own, owned by `userId`.
  std::shared_ptr<Call> newSpaceCall(const std::string& userId, Completion done);
  // The owner's list as last merged, or as cached.
  template <class Pages>
  std::shared_ptr<typename Pages::List> heldPages(const std::string& userId);
  // Loads a first or further page into the owner's list and reports it.
  template <class Pages>
  void loadPages(const std::string& userId, bool firstPage, Completion done);

  HeldCalls calls_;  // the calls in flight
  std::map<std::string, std::shared_ptr<SVUserBlogs>> blogs_;
  std::map<std::string, std::shared_ptr<SVModelMessages>> boards_;
};

// Runs `use` with the signed-in user's manager; false when nobody is signed in.
template <class Use>
bool withSpaceManager(Use&& use) {
  auto session = UserSession::current();
  if (!session) return false;
  use(session->component<SpaceManager>());
  return true;
}

}  // namespace me
