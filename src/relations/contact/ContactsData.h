#pragma once

// ContactsData: the lists the contacts tab shows and searches, for the
// signed-in user (a UserSession component). Reading 10,000 people, spelling
// their names and bucketing them by pinyin initial runs on the data's own
// serial queue ("contacts.data"), ahead of need: prepare() (called when the
// relation store is bound) reads the friends and the search's lists, and what
// was read is kept while the relation store's change stamp holds, so the
// tab's next open and a search's first keystroke, also after its text was
// cleared, find them read.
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

class UserSession;
class SVFriendModels;
class SVURKeyModels;

namespace relations {

class ContactsData {
 public:
  // The friend list of one load.
  struct FriendsLoad {
    std::shared_ptr<SVURKeyModels> buckets;  // a list of this load's own; the sections may be shared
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

  // Reads the friends and the search's lists on the data's queue unless the
  // kept ones are current.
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
