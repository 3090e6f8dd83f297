// The relation store's people: friends, family and member rows (t_user_info).

#include "relations/list/SVListDB.h"

#include <algorithm>
#include <set>

#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/list/PersonRowWriter.h"
#include "relations/list/SVListDBRows.h"
#include "relations/model/RelationValues.h"

using namespace listrows;

namespace {

// The userIds of a list's rows in the order they are stored (the order its
// readers get them in), or nothing when the query fails.
std::optional<std::vector<std::string>> storedOrder(SQLiteConnection& connection, std::string_view sql,
                                                    const std::vector<rt::Json>& args) {
  auto rows = connection.executeQuery(sql, args);
  // A failed query has to stay distinct from an empty list. Both replace methods stop with false
  // on nullopt, while an empty result lets them go on and write the new rows.
  if (!rows) return std::nullopt;
  std::vector<std::string> ids;
  while (rows->next()) ids.push_back(rows->stringForColumn("userId").value_or(""));
  return ids;
}

// The people of `models` when they are the stored rows, one for one in the
// same order; else nothing (and then the list is written anew).
std::optional<std::vector<SVFriendModel*>> samePeopleInOrder(const std::vector<std::string>& stored,
                                                             const std::shared_ptr<SVFriendModels>& models) {
  // A null or empty list never counts as the same people, even when nothing is stored, so clearing
  // a list takes the callers' delete path.
  if (!models || models->items().empty() || models->items().size() != stored.size()) return std::nullopt;
  // The pointers are borrowed from models, so they hold only as long as the caller keeps that list
  // and its items.
  std::vector<SVFriendModel*> people;
  people.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    auto* person = dynamic_cast<SVFriendModel*>(models->items()[i].get());
    // One difference in position is enough to give up: stored 5, 9 against models 9, 5 fails at
    // index 0. The caller then deletes and rewrites the rows, which puts them in the new order.
    if (!person || relations::textOf(person->userId) != stored[i]) return std::nullopt;
    people.push_back(person);
  }
  return people;
}

}  // namespace

// ---- t_user_info

bool SVListDB::isFriendWithUserID(const std::string& userId) {
  if (userId.empty()) return false;
  auto rows = select(kListFriendClass, {{"userId", userId}, {"groupId", SVFriendModel::kFriendsList}});
  // A failed select reads as false here, the same as no such row.
  return rows && !rows->empty();
}

bool SVListDB::isFamilyWithUserID(const std::string& userId) {
  if (userId.empty()) return false;
  auto rows = select(kListFriendClass, {{"userId", userId}, {"groupId", SVFriendModel::kFamilyList}});
  return rows && !rows->empty();
}

std::shared_ptr<SVFriendModel> SVListDB::queryFriendWithFriendId(const std::string& userId) {
  if (userId.empty()) return nullptr;
  // The friends list is asked before the family list, so someone in both is returned with the
  // friends row. Only a person in neither falls through to the last select, which takes the first
  // row of whatever other list holds them.
  for (const char* list : {SVFriendModel::kFriendsList, SVFriendModel::kFamilyList}) {
    if (auto row = firstOf<SVFriendModel>(select(kListFriendClass, {{"userId", userId}, {"groupId", list}}))) return row;
  }
  return firstOf<SVFriendModel>(select(kListFriendClass, {{"userId", userId}}));
}

std::shared_ptr<SVFriendModels> SVListDB::queryFriendsWithFriendId(const std::string& userId) {
  if (userId.empty()) return nullptr;
  auto rows = select(kListFriendClass, {{"userId", userId}});
  // No match and a failed select both give an empty list; null is kept for an empty userId.
  // queryFriendsByGroupId differs and returns null in those cases.
  return listOf<SVFriendModels>(rows.value_or(TableModels{}));
}

std::shared_ptr<SVFriendModel> SVListDB::queryFriendWithFriendId(const std::string& userId, const std::string& groupId,
                                                                 int groupOrClassType) {
  if (userId.empty() || groupId.empty()) return nullptr;
  // Takes the last matching row, where the overload with only a userId takes the first.
  return lastOf<SVFriendModel>(select(
      kListFriendClass, {{"userId", userId}, {"groupId", groupId}, {"groupOrClassType", std::to_string(groupOrClassType)}}));
}

std::shared_ptr<SVFriendModels> SVListDB::queryFriendsByGroupId(const std::string& groupId, int type) {
  if (groupId.empty()) return nullptr;
  auto rows = select(kListFriendClass, {{"groupId", groupId}, {"groupOrClassType", type}});
  // Null stands for an empty list as well as a failed select, so callers test the pointer and
  // cannot tell the two apart.
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVFriendModels>(*rows);
}

// Reads four columns straight from the result set into one compact list, without building a model
// for each row as queryFriendsByGroupId does.
relations::ListedFriends SVListDB::listedFriendsByGroupId(const std::string& groupId, int type) {
  relations::ListedFriends listed;
  if (groupId.empty()) return listed;
  // The where clause of queryFriendsByGroupId's select, so the rows come in its order.
  static constexpr const char* kSql =
      "SELECT userId, userName, realName, avatar FROM t_user_info where groupId = ? and groupOrClassType = ?;";
  // The coalesce order repeats the name choice of the loop below, so the two must change together.
  // SQLite's length() counts characters of text, which makes the sum an estimate of the bytes.
  // total() gives 0.0 rather than NULL when no row matches.
  static constexpr const char* kSizeSql =
      "SELECT count(*), total(length(userId) + length(coalesce(userName, realName, '')) + length(coalesce(avatar, '')))"
      " FROM t_user_info where groupId = ? and groupOrClassType = ?;";
  const std::vector<rt::Json> args{rt::Json(groupId), rt::Json(type)};
  (void)onConnection(false, [&](SQLiteConnection& connection) {
    // Sized first: growing the buffers would touch about twice the memory.
    if (auto size = connection.executeQuery(kSizeSql, args); size && size->next()) {
      // total() yields a floating-point number, so both columns are read as doubles. The clamp to
      // 0 comes before the cast because converting a negative double to an unsigned size is
      // undefined.
      const auto number = [&](int column) {
        return static_cast<std::size_t>(std::max(0.0, rt::doubleValue(size->objectForColumnIndex(column))));
      };
      listed.reserve(number(0), number(1));
    }
    auto rows = connection.executeQuery(kSql, args);
    // The caller gets an empty list when the query fails, just as for a list without members.
    if (!rows) return;
    while (rows->next()) {
      const auto id = rows->stringForColumnIndex(0);
      auto name = rows->stringForColumnIndex(1);
      // Only a NULL userName falls back to realName; a stored empty userName is kept as it is.
      if (!name) name = rows->stringForColumnIndex(2);
      const auto avatar = rows->stringForColumnIndex(3);
      listed.add(id.value_or(""), name.value_or(""), avatar.value_or(""));
    }
  });
  return listed;
}

std::shared_ptr<SVFriendModels> SVListDB::queryUserWithTypes(const std::vector<int>& listIds) {
  auto list = SVModel::make<SVFriendModels>();
  for (int id : listIds) {
    // A zero ends the ids instead of being skipped: {5, 0, 7} reads list 5 and never reaches 7.
    if (id == 0) break;
    if (auto rows = queryFriendsByGroupId(std::to_string(id), 0)) {
      // Rows are appended in the order of the ids without removing duplicates, so a person stored
      // in two of the lists appears twice.
      for (const auto& item : rows->items()) list->items().push_back(item);
    }
  }
  return list;
}

std::shared_ptr<SVFriendModels> SVListDB::queryParentOrSon(int type) {
  std::vector<int> roles;
  // The order of the roles is the order of the result: for type 2 the rows with role 105 come
  // before those with 106.
  if (type == 1) roles = {103, 104};
  else if (type == 2) roles = {105, 106};
  else return nullptr;
  auto list = SVModel::make<SVFriendModels>();
  for (int role : roles) {
    // There is no condition on groupOrClassType, so family members stay in the result whether they
    // are bound or not.
    auto rows = select(kListFriendClass, {{"groupId", SVFriendModel::kFamilyList}, {"relationRole", role}});
    // A failed select for one role leaves out only its rows; the other role is still returned.
    if (rows) list->items().insert(list->items().end(), rows->begin(), rows->end());
  }
  return list;
}

std::shared_ptr<SVFriendModels> SVListDB::getAllUserInfo() {
  // An empty condition object leaves the select unfiltered, so a person in several lists comes
  // back once for each stored row.
  auto rows = select(kListFriendClass, rt::Json::object());
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVFriendModels>(*rows);
}

bool SVListDB::insertFriendWithFriend(const std::shared_ptr<SVFriendModel>& model) {
  return model && update(kListFriendClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertFriendsWithFriends(const std::shared_ptr<SVFriendModels>& models) {
  // Nothing to write counts as success, so a null or empty list returns true without touching the
  // table.
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteFriendsWithFriends(const std::shared_ptr<SVFriendModels>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryDelete);
}

bool SVListDB::deleteUser(const std::shared_ptr<SVFriendModel>& model) {
  return model && deleteUserWithUserId(relations::textOf(model->userId), relations::textOf(model->groupId));
}

bool SVListDB::deleteUserWithUserId(const std::string& userId, const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return false;
  // The delete does not look at groupOrClassType, so it takes a family member's bound row as well
  // as a plain one.
  return update(kListFriendClass, kQueryDelete, {{"userId", userId}, {"groupId", groupId}});
}

bool SVListDB::deleteFriendWithFriendId(const std::string& userId) {
  return deleteUserWithUserId(userId, SVFriendModel::kFriendsList);
}

bool SVListDB::deleteAllFriend() { return update(kListFriendClass, kQueryDelete, {{"groupId", SVFriendModel::kFriendsList}}); }

bool SVListDB::deleteAllFamily() { return update(kListFriendClass, kQueryDelete, {{"groupId", SVFriendModel::kFamilyList}}); }

bool SVListDB::deleteUserWithClassId(const std::string& classId) {
  if (classId.empty()) return false;
  // The type is part of the condition so that rows stored under the same id with another type,
  // such as a group's members (type 1), are left alone.
  return update(kListFriendClass, kQueryDelete, {{"groupId", classId}, {"groupOrClassType", 4}});
}

bool SVListDB::deleteUserWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListFriendClass, kQueryDelete, {{"groupId", groupId}, {"groupOrClassType", 1}});
}

bool SVListDB::bindFriendWithFriendId(const std::string& userId) {
  // Only a plain family row (type 0) can be bound. Without one, nothing is written and the result
  // is false.
  auto row = queryFriendWithFriendId(userId, SVFriendModel::kFamilyList, 0);
  if (!row) return false;
  return bindFriendWithFriend(row);
}

bool SVListDB::bindFriendWithFriend(const std::shared_ptr<SVFriendModel>& model) {
  if (!model) return false;
  // This changes the caller's own model, and the change stays even when the insert fails.
  model->groupOrClassType = kBoundFamilyType;
  return insertFriendWithFriend(model);
}

bool SVListDB::unBindFriendWithFriendId(const std::string& userId) {
  if (userId.empty()) return false;
  // Removes the bound row itself. ChildBindings::recordReleased takes another way, writing the
  // entry back with type 0 so that the person remains a family member.
  return update(kListFriendClass, kQueryDelete, {{"userId", userId}, {"groupOrClassType", kBoundFamilyType}});
}

bool SVListDB::insertGroupMembersWithMembers(const std::shared_ptr<SVFriendModels>& models) {
  return insertFriendsWithFriends(models);
}

bool SVListDB::insertClassMembersWithMembers(const std::shared_ptr<SVFriendModels>& models) {
  return insertFriendsWithFriends(models);
}

bool SVListDB::replaceListWithFriends(const std::string& listId, const std::shared_ptr<SVFriendModels>& models) {
  if (listId.empty()) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    // The bound members are noted before any row is touched. The delete below removes the list's
    // rows whatever their type, and the bindings would be lost with them.
    std::set<std::string> bound;
    auto rows = connection.executeQuery("SELECT userId FROM t_user_info where groupId = ? and groupOrClassType = ?",
                                        {listId, kBoundFamilyType});
    if (!rows) return false;
    while (rows->next()) bound.insert(rows->stringForColumn("userId").value_or(""));
    // Lets go of the first result set before the same connection reads and writes this table
    // again.
    rows.reset();
    // The same people in the same order: each row brought up to date in place.
    auto stored = storedOrder(connection, "SELECT userId FROM t_user_info where groupId = ? ORDER BY rowid", {listId});
    if (!stored) return false;
    if (auto people = samePeopleInOrder(*stored, models)) {
      PersonRowWriter writer(connection);
      for (SVFriendModel* row : *people) {
        // The store's own binding wins over what the new list says: if 7 is stored as bound and
        // arrives with type 0, it is written back as bound. The caller's model is changed too.
        if (!bound.empty() && bound.count(relations::textOf(row->userId))) row->groupOrClassType = kBoundFamilyType;
        if (!writer.rewrite(*row)) return false;
      }
      return true;
    }
    if (!runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", listId}}).boolValue()) return false;
    // A null list means clear it: the rows are gone by now and that is the whole job.
    if (!models) return true;
    PersonRowWriter writer(connection);
    for (const auto& item : models->items()) {
      auto row = std::dynamic_pointer_cast<SVFriendModel>(item);
      // The old rows are already deleted here, so an item of another class must end in false for
      // inTransaction and not be skipped, which would shorten the list unnoticed.
      if (!row) return false;
      if (!bound.empty() && bound.count(relations::textOf(row->userId))) row->groupOrClassType = kBoundFamilyType;
      if (!writer.write(*row)) return false;
    }
    return true;
  });
}

// Replaces only the rows of one type under listId, both in the comparison and in the delete, so
// rows of another type under the same id survive. Unlike replaceListWithFriends it carries no
// bindings over: each row is written with the type its model holds.
bool SVListDB::replaceMembersOfList(const std::string& listId, int type, const std::shared_ptr<SVFriendModels>& models) {
  if (listId.empty()) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    // The same people in the same order: each row brought up to date in place.
    auto stored = storedOrder(
        connection, "SELECT userId FROM t_user_info where groupId = ? and groupOrClassType = ? ORDER BY rowid",
        {listId, type});
    if (!stored) return false;
    if (auto people = samePeopleInOrder(*stored, models)) {
      PersonRowWriter writer(connection);
      for (SVFriendModel* row : *people) {
        if (!writer.rewrite(*row)) return false;
      }
      return true;
    }
    if (!runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", listId}, {"groupOrClassType", type}}).boolValue()) {
      return false;
    }
    // As in replaceListWithFriends, a null list leaves the members of this type cleared and
    // succeeds.
    if (!models) return true;
    PersonRowWriter writer(connection);
    for (const auto& item : models->items()) {
      auto row = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (!row || !writer.write(*row)) return false;
    }
    return true;
  });
}
