#pragma once

// ContactsData: the lists the contacts tab shows and searches, for the
// signed-in user (a UserSession component). Reading 10,000 people, spelling
// their names and bucketing them by pinyin initial runs on the data's own
// serial queue ("contacts.data"), ahead of need: prepare() (called when the
// relation store is bound) reads the friends as the tab lists them and, half
// a second later (not while the tab's first frame is drawn), the search's
// lists, and what was read is kept while the relation store's
// change stamp holds, so the tab's next open and a search's first keystroke,
// also after its text was cleared, find them read.
//
// The tab's friends are listed, not modelled: each row keeps what it shows
// (id, name, avatar), about a tenth of a record's memory, so a first open
// waits for a read of three columns rather than 10,000 records; the screen
// makes a record for the rows it shows and reads the whole one it opens.
// Pickers, which mark people, get records of their own.
//
// loadFriends reports once on the caller's queue. Lists handed out are shared
// and read-only for their users, except a load that asks for models of its
// own (the pickers mark people as chosen). searchLists() may be called on any
// queue but the data's; it waits only for a read in progress. The destructor
// waits for queued work; completions not yet delivered still run on their
// queues. Nothing fails visibly: an unbound store gives empty lists.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "relations/list/ListedFriends.h"

class UserSession;
class SVFriendModels;
class SVURKeyModels;

namespace relations {

class ContactsData {
 public:
  // The friends as the tab lists them, in letter sections ordered as
  // SVModels::sortByKey orders the records ("#" last, each section by the
  // names' spelling, equal spellings in the store's order).
  struct ListedSections {
    std::vector<std::string> keys;
    std::vector<std::size_t> starts;  // each key's first row in friends
    ListedFriends friends;            // in display order

    std::size_t rowsIn(std::size_t section) const {
      if (section >= starts.size()) return 0;
      return (section + 1 < starts.size() ? starts[section + 1] : friends.size()) - starts[section];
    }
    ListedFriends::Row row(std::size_t section, std::size_t row) const { return friends[starts[section] + row]; }
  };
  // The friend list of one load: listed (the tab), or buckets of records of
  // the load's own (a picker's).
  struct FriendsLoad {
    std::shared_ptr<SVURKeyModels> buckets;
    std::shared_ptr<const ListedSections> listed;  // shared between loads
    bool newFriend = false;                  // unread notices of each kind
    bool newFamily = false;
    bool newGroup = false;
  };
  struct FriendsRequest {
    // Models of this load's own, read afresh (a picker marks them); else the
    // kept ones, shared with other loads.
    bool ownModels = false;
    std::vector<std::string> memberIds;  // ownModels: marked isMember
    std::vector<std::string> chosenIds;  // ownModels: marked isSelect
  };
  // Titled lists a search runs over: the friends, the family, each class and each group.
  using SearchLists = std::vector<std::pair<std::string, std::shared_ptr<SVFriendModels>>>;

  explicit ContactsData(UserSession& session);
  ~ContactsData();
  ContactsData(const ContactsData&) = delete;
  ContactsData& operator=(const ContactsData&) = delete;

  // Lists the friends, then reads the search's lists, on the data's queue
  // unless the kept ones are current.
  void prepare();
  // The friends without the signed-in user, bucketed by pinyin initial.
  void loadFriends(const FriendsRequest& request, std::function<void(FriendsLoad)> completion);
  // The search's lists, read now only when nothing current is kept or being read.
  std::shared_ptr<const SearchLists> searchLists();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace relations
