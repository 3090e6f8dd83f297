/*
 * Turns the number of a contact request into the path, HTTP method and kind of reply it uses.
 * Everything rests on one constant table whose rows sit at the index given by their request's
 * number, so a lookup is a bounds test and an array access. The build stops if a row is out of its
 * place. endpointOfType takes a raw number and answers nullptr when it has no row, while
 * endpointOf takes the enum and gives a reference. Nothing here changes at run time, so lookups
 * need no lock and may come from several threads at once.
 */
#include "relations/contact/ContactRequest.h"

#include <array>

#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "request/core/AnswerClass.h"

namespace {

using R = ContactRequest;
constexpr auto kGet = ContactEndpoint::Method::kGet;
constexpr auto kPost = ContactEndpoint::Method::kPost;

// The reply kinds, as function pointers a constant table can hold.
AnswerClass dictionaryReply() { return AnswerClass::dictionary(); }
// Each T makes a separate plain function, so a row stores only its address and the AnswerClass is
// built when that function is called.
template <class T>
AnswerClass modelReply() {
  return AnswerClass::of<T>();
}

// A new request needs its row at the index equal to its enum value, and the array size raised to
// match. A path does not identify a request: kOwnInfo and kUserInfo share one but read the reply
// as a dictionary and as a friend model, and kMyClasses and kRefreshMyClasses have the same path,
// method and reply.
constexpr std::array<ContactEndpoint, 55> kContactEndpoints{{
    {R::kOwnInfo, "/v2/user/get_info", kGet, dictionaryReply},
    {R::kVerifyPassword, "/v2/user/verify_pwd", kPost, dictionaryReply},
    {R::kSetPassword, "/v2/user/set_pwd", kPost, dictionaryReply},
    {R::kMobileBound, "/v2/user/search/mobile", kPost, dictionaryReply},
    {R::kFindByMobile, "/v2/user/getmobiles", kPost, modelReply<SVFriendModel>},
    {R::kBindMobile, "/v2/user/saveusermobile", kPost, dictionaryReply},
    {R::kUnbindMobile, "/v2/user/unbind/mobile", kPost, dictionaryReply},
    {R::kFriendMessages, "/friendscircle/getusernewmsg", kGet, dictionaryReply},
    {R::kAlbums, "/v2/albums", kGet, dictionaryReply},
    {R::kMyClasses, "/v2/classes/mine", kGet, modelReply<SVModelClassInfos>},
    {R::kRefreshMyClasses, "/v2/classes/mine", kGet, modelReply<SVModelClassInfos>},
    {R::kClassMembers, "/v2/classes/members", kGet, modelReply<SVFriendModels>},
    {R::kRefreshClassMembers, "/v2/classes/refresh_members", kGet, modelReply<SVFriendModels>},
    {R::kClassInfo, "/v2/classes/single", kGet, modelReply<SVModelClassInfo>},
    {R::kCreateGroup, "/v2/groups/create", kPost, modelReply<SVModelGroupInfo>},
    {R::kSearchGroups, "/v2/groups/search", kGet, modelReply<SVModelGroupInfos>},
    {R::kSchoolGroups, "/v2/groups/get_school_groups", kGet, modelReply<SVModelGroupInfos>},
    {R::kMyGroups, "/v2/groups/get_my_groups", kGet, modelReply<SVModelGroupInfos>},
    {R::kRefreshMyGroups, "/v2/groups/refresh_my_groups", kGet, modelReply<SVModelGroupInfos>},
    {R::kGroupMembers, "/v2/groups/get_members", kGet, modelReply<SVFriendModels>},
    {R::kRefreshGroupMembers, "/v2/groups/get_members", kGet, modelReply<SVFriendModels>},
    {R::kGroupInfo, "/v2/groups/get_group_info", kGet, modelReply<SVModelGroupInfo>},
    {R::kMayJoinGroup, "/v2/groups/is_join", kGet, modelReply<SVModelGroupInfo>},
    {R::kJoinGroup, "/v2/groups/join", kGet, modelReply<SVModelGroupInfo>},
    {R::kQuitGroup, "/v2/groups/quit", kGet, modelReply<SVModel>},
    {R::kDestroyGroup, "/v2/groups/destroy", kGet, modelReply<SVModel>},
    {R::kSetGroupInfo, "/v2/groups/set_info", kGet, modelReply<SVModel>},
    {R::kMyFamilies, "/v2/familys/get_my_familys", kGet, modelReply<SVFriendModels>},
    {R::kRefreshMyFamilies, "/v2/familys/refresh_my_familys", kGet, modelReply<SVFriendModels>},
    {R::kBindFamily, "/v2/familys/bind", kGet, modelReply<SVModel>},
    {R::kDeleteFamily, "/v2/familys/del", kGet, modelReply<SVModel>},
    {R::kMyFriends, "/v2/friends/get_my_friends", kGet, modelReply<SVFriendModels>},
    {R::kRefreshMyFriends, "/v2/friends/refresh_my_friends", kGet, modelReply<SVFriendModels>},
    {R::kFriendsMayKnow, "/v2/friends/get_may_know", kGet, modelReply<SVFriendModels>},
    {R::kUserInfo, "/v2/user/get_info", kGet, modelReply<SVFriendModel>},
    {R::kSearchUsers, "/v2/user/get_user", kGet, modelReply<SVFriendModels>},
    {R::kMayAddFriend, "/v2/friend/is_join", kGet, modelReply<SVModel>},
    {R::kAddFriend, "/v2/friends/join", kGet, modelReply<SVModel>},
    {R::kDeleteFriend, "/v2/friends/del", kGet, modelReply<SVModel>},
    {R::kMyAccounts, "/v2/publicnum/get", kGet, modelReply<SVModelPublics>},
    {R::kRefreshMyAccounts, "/v2/publicnum/refresh", kGet, modelReply<SVModelPublics>},
    {R::kAccountInfo, "/v2/publicnum/get_info", kGet, modelReply<SVModelPublic>},
    {R::kSearchAccounts, "/v2/publicnum/search", kGet, modelReply<SVModelPublics>},
    {R::kUnfollowAccount, "/v2/publicnum/del_follow", kGet, modelReply<SVModel>},
    {R::kFollowAccount, "/v2/publicnum/add_follow", kGet, modelReply<SVModel>},
    // The menus stay the server's dictionary: their list model belongs to the conversation screens.
    {R::kAccountMenu, "/v2/publicnum/menu/get", kGet, dictionaryReply},
    {R::kCreateDiscussion, "/v2/discu/create", kPost, modelReply<SVModelDiscussInfo>},
    {R::kDiscussionInfo, "/v2/discu/get_discu_info", kGet, modelReply<SVModelDiscussInfo>},
    {R::kDiscussionMembers, "/v2/discu/get_members", kGet, modelReply<SVDiscussionMembers>},
    {R::kAddDiscussionMembers, "/v2/discu/add", kPost, dictionaryReply},
    {R::kRemoveDiscussionMember, "/v2/discu/del", kPost, dictionaryReply},
    {R::kQuitDiscussion, "/v2/discu/quit", kPost, dictionaryReply},
    {R::kRenameDiscussion, "/v2/discu/set_info", kGet, dictionaryReply},
    {R::kAgreeNotice, "/v3/notice/agree", kGet, modelReply<SVModel>},
    {R::kRefuseNotice, "/v3/notice/refuse", kGet, modelReply<SVModel>},
}};

// Each request sits at its own number, so a number finds its endpoint at once.
constexpr bool contactEndpointsInOrder() {
  // With rows 3 and 4 swapped, i = 3 would find request 4 and the answer is false. A row left out
  // in the middle shifts those after it and is caught in the same way.
  for (std::size_t i = 0; i < kContactEndpoints.size(); ++i)
    if (static_cast<std::size_t>(kContactEndpoints[i].request) != i) return false;
  return true;
}
// Checked at compile time, so it costs nothing at run time. It compares the rows with their own
// numbers and does not look for enum values beyond the last row.
static_assert(contactEndpointsInOrder(), "a contact endpoint out of its place");

}  // namespace

const ContactEndpoint* endpointOfType(std::int32_t type) {
  // The unsigned conversion lets one comparison refuse both ends: -1 becomes 4294967295, far above
  // the last index, 54.
  const auto index = static_cast<std::uint32_t>(type);
  if (index >= kContactEndpoints.size()) return nullptr;
  // Points into the constant table: it stays valid as long as the program runs, and the caller
  // must not free it.
  return &kContactEndpoints[index];
}

// Requires a request that has a row, numbers 0 to 54, because the pointer is dereferenced without
// a test. For a number from elsewhere, call endpointOfType and check for nullptr.
const ContactEndpoint& endpointOf(ContactRequest request) { return *endpointOfType(static_cast<std::int32_t>(request)); }
