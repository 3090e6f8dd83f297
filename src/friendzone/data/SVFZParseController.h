#pragma once

// SVFZParseController: turns friend-zone replies into the display models the
// screens draw. Every item gets its author's display name (the profile's real
// name, else the user id) and avatar; a page of posts gets its loaded
// comments and praises attached (ids oldest first, dictionaries by id), the
// server's praise count less the loaded ones, and the signed-in user's own
// praise, also one only the praise memory remembers; a sent comment or
// praise becomes the child it is.
//
// Authors are looked up through a small cache (20 entries): the signed-in
// user from the session's profile, anyone else through the installed lookup
// (the relation store's friends), which gives no name for a stranger.
//
// Request user info: {"u_type": the request type, "u_req_parent_model": the
// post's dictionary, "u_req_model": what was sent, "u_res_model": the
// answered item}. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "request/core/RequestResult.h"

class SVFZSendMsgModel;

namespace friendzone {

// An author as the friend zone shows it.
struct AuthorProfile {
  std::optional<std::string> realName;
  std::optional<std::string> avatar;
  std::optional<std::string> userRole;
};

}  // namespace friendzone

class SVFZParseController {
 public:
  static constexpr const char* kType = "u_type";
  static constexpr const char* kReqParentModel = "u_req_parent_model";
  static constexpr const char* kReqModel = "u_req_model";
  static constexpr const char* kResModel = "u_res_model";

  using FriendLookup = std::function<std::optional<friendzone::AuthorProfile>(long long userId)>;
  using PraiseMemory = std::function<std::optional<std::string>(const std::string& postId)>;

  // The lookup of authors who are not the signed-in user.
  static void setFriendLookup(FriendLookup lookup);
  // The signed-in user's remembered own praises (post id -> praise id).
  static void setPraiseMemory(PraiseMemory memory);

  static rt::Json makeUserInfo(int type, const rt::Json& reqParentModel, const rt::Json& reqModel,
                               const rt::Json& resModel);

  // The signed-in user's id; 0 when nobody is signed in.
  static long long currentUserId();
  static friendzone::AuthorProfile getUserInfoByUserId(long long userId);
  static void clearUserInfoCache();

  // The display model of an item.
  static std::shared_ptr<SVFZContentModel> getUserInfo(const SVFZMsgModel& item);

  // The display form of a successful reply of the request type.
  static RequestResult parseInfo(const RequestResult& reply, const rt::Json& userInfo, std::int32_t type);

  // Posts newest first with their children attached.
  static std::shared_ptr<SVFZContentModels> parseMsgInfo(const SVModels& items);
  // The pending or just-sent post (state 2 with the task id when there is no
  // reply); a pending post whose pictures are still uploading shows them from
  // their local files and thumbnails.
  static std::shared_ptr<SVFZContentModel> parseSendMsgInfo(const std::shared_ptr<SVFZMsgModel>& reply,
                                                            const SVFZSendMsgModel& sent);
  static std::shared_ptr<SVFZContentModel> parsePraiseInfo(SVFZMsgModel& reply, const rt::Json& userInfo);
  // The new comment; `post`, when given, gets it attached.
  static std::shared_ptr<SVFZContentModel> parseComment(SVFZMsgModel& reply, const rt::Json& userInfo,
                                                        SVFZContentModel* post = nullptr);
  // The children of one post, held as a post holds them.
  static std::shared_ptr<SVFZContentModel> parseCommentList(const SVModels& items);
  // Marks the remembered own praises.
  static void parseParise(SVFZContentModels& posts);
  // Pushed notice items, newest first, each carrying its post when that came along.
  static std::shared_ptr<SVFZContentModels> parseNewMsgNotify(const SVModels& items);
};
