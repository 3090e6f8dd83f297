#pragma once

// Named values of the IM wire messages: the command ids that select a frame's
// message, and the codes the messages' fields carry. Plain constants; the
// message fields themselves hold the underlying integers.

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace wire {

// Command id of an IM frame. A reply is its request plus one unless noted.
enum class CommandId : uint32_t {
  KeepAlive = 1,  // no payload
  KeepAliveAck = 2,
  UploadFile = 100,  // uploadFileReq
  UploadFileAck = 101,
  FileServerEnter = 102,  // ServiceEnterReq
  FileServerEnterAck = 103,
  DownloadFile = 105,  // FileTaskDownLoadRequest
  DownloadFileAck = 106,  // FileTaskDownLoadResponse
  DownloadFileBlock = 107,  // FileTaskDownLoadTrans, after 106
  DownloadThumbnail = 111,  // FileTaskDownLoadRequest
  DownloadThumbnailAck = 112,  // FileTaskDownLoadResponse
  FileServiceQuery = 120,  // ServiceEnterReq
  FileServiceQueryAck = 121,
  Login = 1000,
  LoginAck = 1001,
  RefreshToken = 1002,
  RefreshTokenAck = 1003,
  ServerPush = 2002,  // pushMessageReq, server to client only
  QueryStatus = 2006,
  QueryStatusAck = 2007,
  ChangeStatus = 2008,
  ChangeStatusAck = 2009,
  ReportDeviceToken = 2500,
  ReportDeviceTokenAck = 2501,
  ApnsMsgSelf = 2502,
  ApnsMsgSelfAck = 2503,
  ApnsMsgNoReader = 2504,  // no reply is decoded
  SelectMsgSelf = 2507,
  SelectMsgSelfAck = 2508,
  SessionCheck = 4000,
  SessionCheckAck = 4001,
  SaveMessageAckAlt = 4003,  // decoded as saveMessageAck; nothing acts on it
  SaveMessage = 5000,
  SaveMessageAck = 5001,
  ChangeMessageStatus = 5002,  // personal messages
  ChangeMessageStatusAck = 5003,
  GetMessage = 5004,  // personal offline messages
  GetMessageAck = 5005,
  GetGroupMessage = 5006,  // group offline messages, also a getMessageReq
  GetGroupMessageAck = 5007,
  ChangeGroupMessageStatus = 5008,  // group messages
  ChangeGroupMessageStatusAck = 5009,
  ServerList = 9000,  // no payload
  ServerListAck = 9001,
};

// contentType of KelpaMsgContent. 4, 11, 12 and all other values carry no body.
enum class ContentType : int32_t {
  Text = 0,  // TextInfo
  Image = 1,  // MediaInfo
  Audio = 2,  // MediaInfo
  Video = 3,  // MediaInfo; a drawing recording package
  Articles = 5,  // ArticleList
  Location = 6,  // Location
  Music = 7,  // MusicInfo
  Link = 8,  // LinkInfo
  Event = 9,  // Event: a public account's menu button was clicked
  Card = 10,  // Card
  MobileBroadcast = 13,  // ArticleList
  WorkNotice = 14,  // WorkNotice
};

// dwmessagetype of pushes and stored messages (the messageType of chat models).
enum class MessageType : uint32_t {
  ForcedLogout = 2,  // pushes only; the body is not read
  Chat = 1001,  // KelpaMsgContent
  RelationNotice = 1002,  // UTF-8 JSON object
  FriendZoneNotice = 1003,  // UTF-8 JSON array
  ServiceAccount = 1004,  // KelpaMsgContent
  SubscriptionAccount = 1005,  // KelpaMsgContent
  LocationNotice = 1006,  // UTF-8 JSON object
  CampusNotice = 1008,  // KelpaMsgContent
  MobileBroadcast = 1009,  // KelpaMsgContent
};

// cgrouptype / dwgrouptype (the groupType of chat models).
enum class ConversationKind : uint32_t {
  OneToOne = 0,  // also public-account messages
  Group = 1,
  Discussion = 2,
  Class = 4,
  SubscriptionAccount = 5,
  ServiceAccount = 6,
  MobileBroadcast = 8,
  CampusNotice = 9,
};

// A received class message is taken only from class ids at or above this,
// except mobile broadcasts and campus notices.
inline constexpr uint32_t kClassIdThreshold = 70000000;

// Terminal type of a client device; this client is iPhone.
enum class TerminalType : uint32_t {
  PC = 1,
  iPhone = 2,
  iPad = 3,
  AndroidPad = 4,
  Android = 5,
  Web = 6,
  Other = 7,
};

// IM application ids.
enum class AppId : uint32_t {
  Chat = 2001,  // chat messages, message-store, status and push requests
  FriendZone = 2002,  // friend-zone file uploads
};

// dwsubcmd of uploadFileReq.
enum class UploadStep : uint32_t {
  Head = 1,
  Block = 2,
  Finish = 3,
};

// dwflag of FileTaskDownLoadTrans that marks the last block.
inline constexpr uint32_t kLastBlockFlag = 1;

// cstatus of userStatusInfo.
enum class UserStatus : uint32_t {
  Online = 1,
};

// status of changeMessageStatusReq.
enum class MessageStatus : uint32_t {
  Received = 2,  // acknowledges received messages
};

// ddwid64 request tags the store echoes.
enum class RequestTag : uint64_t {
  SingleAck = 0,  // status change for one received message
  OfflineQuery = 123,  // getMessageReq
  OfflineBatchAck = 10086,  // status change for an offline batch
  DeviceTokenReport = 121212121212,  // AppleUserReportDeviceTokenReq
};

// dwresult of loginAck; any other non-zero value is a server error.
enum class LoginResult : int32_t {
  Success = 0,
  UnknownUser = 4101,
  WrongPassword = 10004,
};

// Service keys of ServiceEnterReq / serverinfo.
inline constexpr std::string_view kServiceKeyFriendFile = "friendfile";
inline constexpr std::string_view kServiceKeyBigFile = "bigfile";
inline constexpr std::string_view kServiceKeySmallFile = "smallfile";

// Fixed texts of the login, the session check and the file transfer.
inline constexpr std::string_view kGrantTypePassword = "password";
inline constexpr std::string_view kScopeAll = "all";
inline constexpr std::string_view kBusinessName = "kelpa";

// The underlying value of one of the enums above, for a message field.
template <typename E>
constexpr auto value(E e) {
  return static_cast<std::underlying_type_t<E>>(e);
}

}  // namespace wire
