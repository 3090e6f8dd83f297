#pragma once

// SVChatMessaegModel and its kinds: one chat message as the screens, the chat
// store and the IM core pass it around: the envelope (SVMessageModel) plus the
// fields of one content kind. The kinds are small value types and share this
// file: text 0, media 1/2/3, articles 5 and 13, location 6, music 7, link 8,
// event 9, card 10, work notice 14 (received only). Types 4, 11 and 12 have no
// model.
//
// Plain values shared by reference (make them with create()); the sender does
// not change a model after handing it over, so they are not synchronised.
// Nothing fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "im/message/SVMessageModel.h"

class SVChatMessaegModel : public SVMessageModel {
 public:
  static constexpr int32_t kChatMessageType = 1001;
  using FileProgress = std::function<void(float fraction)>;

  // A model of the content type with the envelope defaults of message type 1001.
  static std::shared_ptr<SVChatMessaegModel> create(int32_t contentType);
  void initWithChatMessageContentType(int32_t contentType);

  int32_t contextType = 0;
  std::string title;
  std::string description;
  std::string messageResource;
  std::string machineRoom;
  std::string strMsgUserName;
  std::string localPath;  // relative to Documents
  std::string fileName;
  FileProgress fileProgress;
};

class SVTextChatMessaegModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVTextChatMessaegModel> create();
  std::string content;
};

// Pictures (1), voice (2) and video (3); created with the content type.
class SVMediaChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVMediaChatMessageModel> create(int32_t contentType);
  std::string mediaName;
  uint32_t mediaSize = 0;
  uint64_t mediaDuration = 0;
  std::string mediaFormat;
  std::string mediaURL;       // "host:port|key" of the file service
  std::string thumbMediaURL;  // the same for the thumbnail
  int32_t high = 0;
  int32_t weight = 0;
};

class SVLocationChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVLocationChatMessageModel> create();
  double latitude = 0;
  double longitude = 0;
  int32_t scale = 0;
  int32_t elevation = 0;
  std::string label;
  std::string picUrl;
};

// One item of an articles or broadcast message.
struct SVArticle {
  std::string title;
  std::string description;
  std::string pictureURL;
  std::string contentURL;
  bool operator==(const SVArticle&) const = default;
};

// Articles (5); broadcasts are created with 13.
class SVArticlesChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVArticlesChatMessageModel> create(int32_t contentType = 5);
  std::vector<SVArticle> articles;
};

class SVEventChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVEventChatMessageModel> create();
  std::string event;
  std::string eventKey;
};

class SVCardChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVCardChatMessageModel> create();
  uint32_t cardUserID = 0;
  std::string cardUserName;
  std::string avatar;
  int32_t cardType = 0;
};

class SVMusicInfoChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVMusicInfoChatMessageModel> create();
  std::string musicTitle;
  std::string musicDescription;
  std::string musicURL;
  std::string hQMusicURL;
  std::string thumbPictureURL;
};

class SVLinkInfoChatMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVLinkInfoChatMessageModel> create();
  std::string linkInfoTitle;
  std::string linkInofDescription;
  std::string linkURL;
  std::string linkResource;
  std::string thumbPictureURL;
};

class SVWorkNoticeMessageModel : public SVChatMessaegModel {
 public:
  static std::shared_ptr<SVWorkNoticeMessageModel> create();
  std::string strTitle;
  std::string strDescription;
  std::string strContentUrl;
  int64_t lPublishTime = 0;
  int64_t lFinishTime = 0;
};
