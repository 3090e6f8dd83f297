/*
 * Answers the screens' questions about relations and notices by passing each one to the store that
 * holds the data. Relation reads go through one helper that looks up the shared store on every
 * call and gives an empty value when there is none. Notice reads do the same check on their own
 * stores. Two methods do more than pass on: one assembles a web address from the hosts, the
 * session and the request values, the other condenses the relation store's change counters into a
 * text to compare.
 */
#include "relations/manager/RelationReads.h"

#include <fmt/format.h>

#include "foundation/model/SVModels.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/text/PercentEscape.h"
#include "relations/list/SVListDB.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"

namespace relations {
namespace {

// Runs `read` on the relation store, or gives what an unbound store reads as.
template <class Read>
auto withLists(Read&& read) -> decltype(read(std::declval<SVListDB&>())) {
  auto lists = SVListDB::shareListDB();
  // The empty braces build the return type of the lambda passed in: false for isFriend, a null
  // pointer for the model reads.
  if (!lists) return {};
  return read(*lists);
}

}  // namespace

bool RelationReads::isFriend(const std::string& userId) {
  return withLists([&](SVListDB& lists) { return lists.isFriendWithUserID(userId); });
}

bool RelationReads::isFamily(const std::string& userId) {
  return withLists([&](SVListDB& lists) { return lists.isFamilyWithUserID(userId); });
}

std::shared_ptr<SVFriendModel> RelationReads::person(const std::string& userId) {
  return withLists([&](SVListDB& lists) { return lists.queryFriendWithFriendId(userId); });
}

std::shared_ptr<SVFriendModels> RelationReads::listMembers(const std::string& listId, int type) {
  // An empty list also comes back as null, so a null result does not show whether the store was
  // there.
  return withLists([&](SVListDB& lists) { return lists.queryFriendsByGroupId(listId, type); });
}

std::shared_ptr<SVFriendModels> RelationReads::allMembers() {
  return withLists([](SVListDB& lists) { return lists.getAllUserInfo(); });
}

std::shared_ptr<SVFriendModel> RelationReads::listMember(const std::string& userId, const std::string& listId,
                                                        int type) {
  // The type must match too: a bound family member is stored with type 10 and is not found by
  // asking for type 0.
  return withLists([&](SVListDB& lists) { return lists.queryFriendWithFriendId(userId, listId, type); });
}

std::shared_ptr<SVModelClassInfo> RelationReads::classInfo(const std::string& classId) {
  return withLists([&](SVListDB& lists) { return lists.queryClassInfoByClassId(classId); });
}

std::shared_ptr<SVModelClassInfos> RelationReads::classes() {
  return withLists([](SVListDB& lists) { return lists.getAllClassInfos(); });
}

std::shared_ptr<SVModelClassInfos> RelationReads::schoolClasses() {
  return withLists([](SVListDB& lists) { return lists.getAllSchoolClassInfos(); });
}

std::shared_ptr<SVModelGroupInfo> RelationReads::group(const std::string& groupId) {
  return withLists([&](SVListDB& lists) { return lists.queryGroupInfoByGroupId(groupId); });
}

std::shared_ptr<SVModelGroupInfos> RelationReads::groups() {
  return withLists([](SVListDB& lists) { return lists.getAllGroupInfos(); });
}

std::shared_ptr<SVModelDiscussInfo> RelationReads::discussion(const std::string& groupId) {
  return withLists([&](SVListDB& lists) { return lists.queryDiscussInfoByGroupId(groupId); });
}

std::shared_ptr<SVDiscussionMembers> RelationReads::discussionMembers(const std::string& groupId) {
  return withLists([&](SVListDB& lists) { return lists.queryDiscussionMembersWithGroupId(groupId); });
}

std::shared_ptr<SVDiscussionMember> RelationReads::discussionMember(const std::string& userId,
                                                                    const std::string& groupId) {
  return withLists([&](SVListDB& lists) { return lists.queryDiscussionMemberWithUserId(userId, groupId); });
}

std::shared_ptr<SVModelPublic> RelationReads::publicAccount(const std::string& publicId, int type) {
  return withLists([&](SVListDB& lists) { return lists.queryPublicWithPublicId(publicId, type); });
}

std::shared_ptr<SVModelPublics> RelationReads::publicAccounts(int type) {
  return withLists([&](SVListDB& lists) { return lists.getAllPublicsWithType(type); });
}

std::string RelationReads::publicHistoryAddress(const std::string& path,
                                                const std::optional<std::string>& publicId) {
  const auto hosts = RequestHosts::current();
  // The path is appended as it stands, so it has to begin with its own slash.
  const std::string base = "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + path;
  auto session = UserSession::current();
  using F = OAuthQuery::Field;
  // Values are optional so that a missing one can be told from an empty one until the query is
  // joined: a missing value drops its entry, an empty one still gives "name=".
  std::vector<std::pair<std::string, std::optional<std::string>>> entries;
  // The pairs are computed for the address without its query, before the account and user entries
  // are added.
  for (auto& [name, value] :
       RequestSession::pairs(base, {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID},
                             OAuthQuery::Options::omittingEmptyTokens()))
    entries.emplace_back(std::move(name), std::move(value));
  entries.insert(entries.end(), {
      {"publicId", publicId},
      {"userId", session ? std::optional(session->userId()) : std::nullopt},
      {"userName", session ? std::optional(rt::percentEscape(session->userName(), rt::kUrlQueryValueCharacters))
                           : std::nullopt},
  });
  std::string query;
  for (const auto& [key, value] : entries) {
    if (!value) continue;
    query += (query.empty() ? "" : "&") + key + "=" + *value;
  }
  // Nothing is put between the address and the query, so the path must end with its own "?". With
  // path "/h?" and the entries a=1 and b=2 the address ends in "/h?a=1&b=2".
  return base + query;
}

std::optional<std::string> RelationReads::changeVersion() {
  auto lists = SVListDB::shareListDB();
  const auto stamp = lists ? lists->changeStamp() : std::nullopt;
  if (!stamp) return std::nullopt;
  // The separators keep neighbouring counters apart: 1 and 12 give "1:12", 11 and 2 give "11:2",
  // where plain joining would give "112" for both.
  return fmt::format("{}:{}:{}:{}", stamp->opening, stamp->ownChanges, stamp->dataVersion, stamp->schemaVersion);
}

int RelationReads::noticeCount(const std::vector<int>& msgTypes) {
  auto notices = SVNotificationDB::shareNotificationDB();
  if (!notices) return 0;
  int count = 0;
  for (int type : msgTypes)
    if (auto found = notices->queryNotificationByMsgType(type)) count += static_cast<int>(found->count());
  return count;
}

std::vector<std::shared_ptr<SVNotification>> RelationReads::olderNotices(const std::vector<int>& msgTypes) {
  auto store = SVOtherDB::shareOtherDB();
  // Both branches need the same type, hence the spelled-out empty vector for an unbound store.
  return store ? store->getRecordeFromDatabaseWithTypeArr(msgTypes) : std::vector<std::shared_ptr<SVNotification>>{};
}

int RelationReads::olderUnreadCount(const std::vector<int>& msgTypes) {
  auto store = SVOtherDB::shareOtherDB();
  return store ? store->getUnreadRecordCountWithTypes(msgTypes) : 0;
}

int RelationReads::olderNoticeState(int autoID) {
  auto store = SVOtherDB::shareOtherDB();
  // With no store the answer is -1, which is neither agreed (0) nor refused (1) and so reads as
  // not answered yet.
  return store ? store->getDealWithStateWithAutoID(autoID) : -1;
}

}  // namespace relations
