#include "relations/manager/ChildBindings.h"

#include "relations/list/SVListDB.h"

namespace relations {
namespace {

constexpr int kChildBoundEntryType = 10;

}  // namespace

std::shared_ptr<SVFriendModels> ChildBindings::children() {
  auto lists = SVListDB::shareListDB();
  return lists ? lists->queryParentOrSon(2) : nullptr;
}

bool ChildBindings::recordBound(const std::string& userId) {
  auto lists = SVListDB::shareListDB();
  return lists && lists->bindFriendWithFriendId(userId);
}

bool ChildBindings::recordReleased(const std::string& userId) {
  auto lists = SVListDB::shareListDB();
  if (!lists) return false;
  // The child stays a family member: its entry goes back to the plain
  // family type instead of being deleted with the binding.
  auto row = lists->queryFriendWithFriendId(userId, SVFriendModel::kFamilyList, kChildBoundEntryType);
  if (!row) return false;
  row->groupOrClassType = 0;
  return lists->insertFriendWithFriend(row);
}

}  // namespace relations
