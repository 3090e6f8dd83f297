// The relation store's groups, classes, discussions and public accounts.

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

// ---- t_group_info

std::shared_ptr<SVModelGroupInfo> SVListDB::queryGroupInfoByGroupId(const std::string& groupId) {
  // An empty id is turned away before the store is touched, so nullptr stands for a bad argument
  // as well as for a group that is not stored.
  if (groupId.empty()) return nullptr;
  return lastOf<SVModelGroupInfo>(select(kListGroupClass, {{"groupId", groupId}}));
}

// Answers nullptr both for an empty table and for a file that does not open, so a caller cannot
// tell the two apart. getAllClassInfos differs: it answers an empty list in both cases.
std::shared_ptr<SVModelGroupInfos> SVListDB::getAllGroupInfos() {
  auto rows = select(kListGroupClass, rt::Json::object());
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVModelGroupInfos>(*rows);
}

// The keys of storageDictionary decide which columns the insert-or-replace writes. A null model is
// NO and no statement runs.
bool SVListDB::insertGroupInfoWithGroupInfo(const std::shared_ptr<SVModelGroupInfo>& model) {
  return model && update(kListGroupClass, kQueryInsert, model->storageDictionary());
}

// Nothing to insert counts as success. The test has to come first, because
// operatorObjectsWithObjeccts answers NO for an empty list.
bool SVListDB::insertGroupInfosWithGroupInfos(const std::shared_ptr<SVModelGroupInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteGroupInfowithGroupInfo(const std::shared_ptr<SVModelGroupInfo>& model) {
  return model && deleteGroupInfowithGroupID(relations::textOf(model->groupId));
}

// Removes the group row only. The member rows in t_user_info stay; deleteGroupInfosWithGroupInfos
// takes both.
bool SVListDB::deleteGroupInfowithGroupID(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListGroupClass, kQueryDelete, {{"groupId", groupId}});
}

bool SVListDB::deleteGroupInfosWithGroupInfos(const std::shared_ptr<SVModelGroupInfos>& models) {
  if (listIsEmpty(models)) return true;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : models->items()) {
      auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
      // An item of another class ends the batch with NO, and inTransaction then rolls back the
      // groups already deleted in this loop.
      if (!group) return false;
      // The id is passed on as the JSON value the model holds, not as text; an absent id becomes
      // JSON null.
      const rt::Json id = group->groupId.value_or(nullptr);
      // runOnOpen is used because inTransaction already holds operateLock, which is not
      // re-entrant. The member rows share t_user_info with friends, family and class members, so
      // the second delete also names type 1: a class with the same id keeps its rows, which carry
      // type 4.
      if (!runOnOpen(connection, kListGroupClass, kQueryDelete, {{"groupId", id}}).boolValue() ||
          !runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", id}, {"groupOrClassType", 1}}).boolValue()) {
        return false;
      }
    }
    return true;
  });
}

// Deletes the stored groups that `models` no longer names. With groups 1, 2, 3 stored and 2, 4
// passed in, keep is {2, 4} and groups 1 and 3 go with their members; 4 is not inserted here. A
// null or empty `models` keeps nothing, so every stored group goes. When getAllGroupInfos answers
// nullptr the result is YES with nothing done.
bool SVListDB::deleteOldGroupInfoWithNewGroupInfo(const std::shared_ptr<SVModelGroupInfos>& models) {
  auto stored = getAllGroupInfos();
  if (!stored) return true;
  std::set<std::string> keep;
  if (models) {
    for (const auto& item : models->items()) {
      // Ids are compared as text on both sides, here and in the loop over the stored rows. An item
      // of another class is skipped, so it protects no stored group.
      if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item)) keep.insert(relations::textOf(group->groupId));
    }
  }
  auto gone = SVModel::make<SVModelGroupInfos>();
  for (const auto& item : stored->items()) {
    auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
    if (group && !keep.count(relations::textOf(group->groupId))) gone->items().push_back(group);
  }
  // When nothing is to go, the list is empty and the call answers YES without opening a
  // transaction.
  return deleteGroupInfosWithGroupInfos(gone);
}

// ---- t_class_info

std::shared_ptr<SVModelClassInfo> SVListDB::queryClassInfoByClassId(const std::string& classId) {
  if (classId.empty()) return nullptr;
  return lastOf<SVModelClassInfo>(select(kListClassClass, {{"classId", classId}}));
}

namespace {

// Runs one select per type and appends the rows, so the order of `types` is the order of the
// result. A select that yields nothing adds no rows and does not stop the others; the answer is a
// list, possibly empty, and not nullptr. The select comes in as a function because
// SVListDB::select is private and this helper is not a member.
std::shared_ptr<SVModelClassInfos> listClassesOfTypes(
    std::initializer_list<int> types,
    const std::function<std::optional<std::vector<std::shared_ptr<SVTableModel>>>(int)>& selectType) {
  auto list = SVModel::make<SVModelClassInfos>();
  for (int type : types) {
    if (auto rows = selectType(type)) list->items().insert(list->items().end(), rows->begin(), rows->end());
  }
  return list;
}

}  // namespace

// Classes of type 1 come first, then 3, then 2. Type 5 is left out, which also limits what
// deleteOldClassInfoWithNewClassInfo can remove.
std::shared_ptr<SVModelClassInfos> SVListDB::getAllClassInfos() {
  return listClassesOfTypes({1, 3, 2}, [this](int type) { return select(kListClassClass, {{"classType", type}}); });
}

// The same helper with type 5 in the place of type 1, so rows of type 1 are missing here.
std::shared_ptr<SVModelClassInfos> SVListDB::getAllHasAuthorityClassInfos() {
  return listClassesOfTypes({5, 3, 2}, [this](int type) { return select(kListClassClass, {{"classType", type}}); });
}

std::shared_ptr<SVModelClassInfos> SVListDB::getAllSchoolClassInfos() {
  return listClassesOfTypes({5}, [this](int type) { return select(kListClassClass, {{"classType", type}}); });
}

bool SVListDB::insertClassInfoWithClassInfo(const std::shared_ptr<SVModelClassInfo>& model) {
  return model && update(kListClassClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertClassInfosWithClassInfos(const std::shared_ptr<SVModelClassInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteClassInfoWithClassInfo(const std::shared_ptr<SVModelClassInfo>& model) {
  return model && deleteClassInfoWithClassInfoId(relations::textOf(model->classId));
}

// Removes the class row only; its member rows need deleteClassInfosWithClassInfos.
bool SVListDB::deleteClassInfoWithClassInfoId(const std::string& classId) {
  if (classId.empty()) return false;
  return update(kListClassClass, kQueryDelete, {{"classId", classId}});
}

bool SVListDB::deleteClassInfosWithClassInfoIds(const std::vector<std::string>& classIds) {
  if (classIds.empty()) return true;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& id : classIds) {
      // One empty id fails the whole call: for "7", "", "9" the delete of "7" is rolled back and
      // "9" is not reached.
      if (id.empty() || !runOnOpen(connection, kListClassClass, kQueryDelete, {{"classId", id}}).boolValue()) return false;
    }
    return true;
  });
}

bool SVListDB::deleteClassInfosWithClassInfos(const std::shared_ptr<SVModelClassInfos>& models) {
  if (listIsEmpty(models)) return true;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : models->items()) {
      auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item);
      if (!info) return false;
      const rt::Json id = info->classId.value_or(nullptr);
      // Type 4 marks class members in t_user_info, as type 1 marks group members. Both deletes
      // must succeed, so a class does not go while its member rows stay behind.
      if (!runOnOpen(connection, kListClassClass, kQueryDelete, {{"classId", id}}).boolValue() ||
          !runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", id}, {"groupOrClassType", 4}}).boolValue()) {
        return false;
      }
    }
    return true;
  });
}

// The candidates come from getAllClassInfos, so stored classes of type 5 are not considered,
// whatever `models` holds. A null or empty `models` removes every class of types 1, 3 and 2.
bool SVListDB::deleteOldClassInfoWithNewClassInfo(const std::shared_ptr<SVModelClassInfos>& models) {
  auto stored = getAllClassInfos();
  // getAllClassInfos answers an empty list rather than nullptr, so emptiness is tested here, where
  // the group version tests the pointer.
  if (listIsEmpty(stored)) return true;
  std::set<std::string> keep;
  if (models) {
    for (const auto& item : models->items()) {
      if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item)) keep.insert(relations::textOf(info->classId));
    }
  }
  auto gone = SVModel::make<SVModelClassInfos>();
  for (const auto& item : stored->items()) {
    auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item);
    if (info && !keep.count(relations::textOf(info->classId))) gone->items().push_back(info);
  }
  return deleteClassInfosWithClassInfos(gone);
}

// ---- t_discuss_info and t_discuss_member

std::shared_ptr<SVModelDiscussInfo> SVListDB::queryDiscussInfoByGroupId(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  return lastOf<SVModelDiscussInfo>(select(kListDiscussClass, {{"groupId", groupId}}));
}

std::shared_ptr<SVModelDiscussInfos> SVListDB::getAllDiscussInfos() {
  auto rows = select(kListDiscussClass, rt::Json::object());
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVModelDiscussInfos>(*rows);
}

bool SVListDB::insertDiscussionWithDiscussion(const std::shared_ptr<SVModelDiscussInfo>& model) {
  return model && update(kListDiscussClass, kQueryInsert, model->storageDictionary());
}

// Removes the discussion row only; deleteDiscussionMembersWithGroupId clears its members.
bool SVListDB::deleteDiscussionWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListDiscussClass, kQueryDelete, {{"groupId", groupId}});
}

bool SVListDB::insertDiscussionsWithDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteDiscussionsWithDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryDelete);
}

bool SVListDB::deleteOldDiscussionsWithNewDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models) {
  auto stored = getAllDiscussInfos();
  if (listIsEmpty(stored)) return true;
  std::set<std::string> keep;
  if (models) {
    for (const auto& item : models->items()) {
      if (auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(item)) keep.insert(relations::textOf(info->groupId));
    }
  }
  // Picks and deletes in one pass instead of collecting a list first, since each discussion must
  // take its member rows along in the same transaction. If all stored discussions are kept, the
  // body runs no statement and answers YES.
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : stored->items()) {
      auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(item);
      if (!info || keep.count(relations::textOf(info->groupId))) continue;
      const rt::Json id = info->groupId.value_or(nullptr);
      // t_discuss_member holds discussion members alone, so groupId is enough here, without the
      // type that t_user_info needs.
      if (!runOnOpen(connection, kListDiscussClass, kQueryDelete, {{"groupId", id}}).boolValue() ||
          !runOnOpen(connection, kListMemberClass, kQueryDelete, {{"groupId", id}}).boolValue()) {
        return false;
      }
    }
    return true;
  });
}

// The argument is the discussion's groupId, not a user id: all members of that discussion go.
bool SVListDB::deleteUserWithDiscussionId(const std::string& groupId) { return deleteDiscussionMembersWithGroupId(groupId); }

bool SVListDB::deleteDiscussionMembersWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListMemberClass, kQueryDelete, {{"groupId", groupId}});
}

// Both keys are in the where clause, so the person keeps their rows in other discussions.
bool SVListDB::deleteDiscussionMemberWithGroupId(const std::string& groupId, const std::string& userId) {
  if (groupId.empty() || userId.empty()) return false;
  return update(kListMemberClass, kQueryDelete, {{"groupId", groupId}, {"userId", userId}});
}

// YES when the person has a row in at least one stored discussion. A file that does not open also
// reads as NO.
bool SVListDB::isDiscussionMember(const std::string& userId) {
  if (userId.empty()) return false;
  auto rows = select(kListMemberClass, {{"userId", userId}});
  return rows && !rows->empty();
}

std::shared_ptr<SVDiscussionMembers> SVListDB::queryDiscussionMembersWithDiscussionMemberId(const std::string& userId) {
  if (userId.empty()) return nullptr;
  auto rows = select(kListMemberClass, {{"userId", userId}});
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVDiscussionMembers>(*rows);
}

std::shared_ptr<SVDiscussionMembers> SVListDB::queryDiscussionMembersWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  auto rows = select(kListMemberClass, {{"groupId", groupId}});
  if (!rows || rows->empty()) return nullptr;
  // The unchecked cast relies on select building rows of the class named by kListMemberClass.
  auto member = [](const std::shared_ptr<SVTableModel>& row) { return std::static_pointer_cast<SVDiscussionMember>(row); };
  // Text order puts "10" before "9". Rows with equal ids keep the order the select gave them.
  std::stable_sort(rows->begin(), rows->end(), [&](const auto& a, const auto& b) {
    return relations::textOf(member(a)->userId) < relations::textOf(member(b)->userId);
  });
  // The member first by role descending; a creator moves to the front.
  auto top = std::min_element(rows->begin(), rows->end(), [&](const auto& a, const auto& b) {
    // The comparison is reversed, so min_element finds the greatest role text, and among equals
    // the first, which has the lowest userId. The result can be dereferenced because an empty set
    // of rows has already returned.
    return relations::textOf(member(a)->role) > relations::textOf(member(b)->role);
  });
  // This is an exchange, not a shift: members 10, 20, 30 with 30 as creator become 30, 20, 10. The
  // former first member takes the creator's place, so the rest need not stay in id order. If the
  // greatest role is not "3", the sorted order stands.
  if (relations::textOf(member(*top)->role) == "3") std::iter_swap(rows->begin(), top);
  return listOf<SVDiscussionMembers>(*rows);
}

std::shared_ptr<SVDiscussionMember> SVListDB::queryDiscussionMemberWithUserId(const std::string& userId,
                                                                              const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return nullptr;
  return lastOf<SVDiscussionMember>(select(kListMemberClass, {{"userId", userId}, {"groupId", groupId}}));
}

bool SVListDB::insertDiscussionMembersWithDiscussionMembers(const std::shared_ptr<SVDiscussionMembers>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteDiscussionMembersWithDiscussionMembers(const std::shared_ptr<SVDiscussionMembers>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryDelete);
}

// The old rows go first and the new ones follow in the same transaction, so a failed insert or an
// item of another class brings the old members back.
bool SVListDB::replaceDiscussionMembers(const std::string& groupId, const std::shared_ptr<SVDiscussionMembers>& models) {
  if (groupId.empty()) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    if (!runOnOpen(connection, kListMemberClass, kQueryDelete, {{"groupId", groupId}}).boolValue()) return false;
    // A null list clears the discussion and is a success, just as an empty list is.
    if (!models) return true;
    for (const auto& item : models->items()) {
      auto row = std::dynamic_pointer_cast<SVDiscussionMember>(item);
      // Each row is stored with the groupId it carries itself; the `groupId` argument only chooses
      // what is deleted. Rows must therefore hold the matching id before the call.
      if (!row || !runOnOpen(connection, kListMemberClass, kQueryInsert, row->storageDictionary()).boolValue()) return false;
    }
    return true;
  });
}

// ---- t_public_info

std::shared_ptr<SVModelPublic> SVListDB::queryPublicWithPublicId(const std::string& publicId, int type) {
  // Only types 1 and 2 are accepted; any other answers nullptr without a query.
  if (publicId.empty() || (type != 1 && type != 2)) return nullptr;
  return lastOf<SVModelPublic>(select(kListPublicClass, {{"publicId", publicId}, {"type", std::to_string(type)}}));
}

std::shared_ptr<SVModelPublics> SVListDB::getAllPublicsWithType(int type) {
  if (type != 1 && type != 2) return nullptr;
  auto rows = select(kListPublicClass, {{"type", type}});
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVModelPublics>(*rows);
}

bool SVListDB::insertPublicWithPublic(const std::shared_ptr<SVModelPublic>& model) {
  return model && update(kListPublicClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertPublicsWithPublics(const std::shared_ptr<SVModelPublics>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

// The update is built from toDictionary, while the inserts use storageDictionary, so a change to
// the stored columns has to consider both.
bool SVListDB::updatePublicWithModel(const std::shared_ptr<SVModelPublic>& model) {
  return model && update(kListPublicClass, kQueryUpdate, model->toDictionary());
}

// There is no test for an empty list, so one answers NO here, while insertPublicsWithPublics
// answers YES.
bool SVListDB::updatePublicWithModels(const std::shared_ptr<SVModelPublics>& models) {
  return operatorObjectsWithObjeccts(models, kQueryUpdate);
}

// Deletes by key in one transaction. As with the update above, an empty list is NO.
bool SVListDB::deletePublicsWithPublics(const std::shared_ptr<SVModelPublics>& models) {
  return operatorObjectsWithObjeccts(models, kQueryDelete);
}
