#pragma once

// ContactRequest: the contact requests of the relation area, one typed entry
// per endpoint: its name, the number the request layer and the delegates
// tell its replies apart by, its path on the API host, its method and the
// type its reply becomes. The contact handle takes the paths from here and the
// contact data controller sends every request through `endpointOf`, so a
// request's path, method and reply type are written down once.
//
// Constant tables; safe from any thread.

#include <cstdint>

class AnswerClass;

enum class ContactRequest : std::int32_t {
  kOwnInfo = 0,
  kVerifyPassword = 1,
  kSetPassword = 2,
  kMobileBound = 3,
  kFindByMobile = 4,
  kBindMobile = 5,
  kUnbindMobile = 6,
  kFriendMessages = 7,
  kAlbums = 8,
  kMyClasses = 9,
  kRefreshMyClasses = 10,
  kClassMembers = 11,
  kRefreshClassMembers = 12,
  kClassInfo = 13,
  kCreateGroup = 14,
  kSearchGroups = 15,
  kSchoolGroups = 16,
  kMyGroups = 17,
  kRefreshMyGroups = 18,
  kGroupMembers = 19,
  kRefreshGroupMembers = 20,
  kGroupInfo = 21,
  kMayJoinGroup = 22,
  kJoinGroup = 23,
  kQuitGroup = 24,
  kDestroyGroup = 25,
  kSetGroupInfo = 26,
  kMyFamilies = 27,
  kRefreshMyFamilies = 28,
  kBindFamily = 29,
  kDeleteFamily = 30,
  kMyFriends = 31,
  kRefreshMyFriends = 32,
  kFriendsMayKnow = 33,
  kUserInfo = 34,
  kSearchUsers = 35,
  kMayAddFriend = 36,
  kAddFriend = 37,
  kDeleteFriend = 38,
  kMyAccounts = 39,
  kRefreshMyAccounts = 40,
  kAccountInfo = 41,
  kSearchAccounts = 42,
  kUnfollowAccount = 43,
  kFollowAccount = 44,
  kAccountMenu = 45,
  kCreateDiscussion = 46,
  kDiscussionInfo = 47,
  kDiscussionMembers = 48,
  kAddDiscussionMembers = 49,
  kRemoveDiscussionMember = 50,
  kQuitDiscussion = 51,
  kRenameDiscussion = 52,
  kAgreeNotice = 53,
  kRefuseNotice = 54,
};

struct ContactEndpoint {
  enum class Method { kGet, kPost };

  ContactRequest request;
  const char* path;  // on the API host
  Method method;
  AnswerClass (*reply)();  // what the reply becomes

  constexpr std::int32_t type() const { return static_cast<std::int32_t>(request); }
};

// The endpoint of a request; every ContactRequest has one.
const ContactEndpoint& endpointOf(ContactRequest request);
// The endpoint of a request-layer type number; null for a number no contact
// request has.
const ContactEndpoint* endpointOfType(std::int32_t type);
