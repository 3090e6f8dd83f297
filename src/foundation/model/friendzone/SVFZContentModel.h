#pragma once

// The friend-zone item models the screens and the friend-zone area share:
//   SVFZResourceModel  one attachment item: the full address ("url"), the
//                      thumbnail ("thumbnail"), the local thumbnail of a post
//                      still being sent ("localThumbnail") and the picture's
//                      pixel size ("size", written "<W>x<H>");
//   SVFZResModel       the attachment of a post: "type" 1 pictures, 2 voice
//                      note, 4 link; its items "urlList"; "playTime" of a
//                      voice note; "size"; the link's title under "title";
//   SVFZMsgModel       one item as the server sends it: a post (type 1), a
//                      comment (2) or a praise (3);
//   SVFZContentModel   the display model of an item: the author's name,
//                      avatar and role, the send state and, for a post, its
//                      loaded children (ids in order, display models by id)
//                      and the signed-in user's own praise.
// Each reads its keys (an absent key leaves the field unset) and writes back
// the set ones, so a model survives its dictionary form; a missing "resource"
// or "urlList" reads as an empty one. Plain models; one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/SVModels.h"
#include "foundation/model/friendzone/FriendZoneChildren.h"

class SVFZResourceModel : public SVModel {
 public:
  static std::shared_ptr<SVFZResourceModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZResourceModel>(dict);
  }
  std::string className() const override { return "SVFZResourceModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  // The thumbnail address. A name of the friend zone's uploaded files
  // ("noneeddelfiles") ending in "_<W>x<H>" is rewritten once, and kept so,
  // to the server's small size ("_250x150.jpg" for a wide picture, else
  // "_150x250.jpg"); the size W by H is taken from the name only while no
  // size is known, so reading again never loses the true size.
  std::optional<std::string> thumbnail();
  void setThumbnail(std::optional<std::string> thumbnail);

  std::optional<std::string> url;
  std::optional<std::string> localThumbnail;
  int width = 0;
  int height = 0;

 private:
  std::optional<std::string> thumbnail_;
  bool thumbnailRewritten_ = false;
};

class SVFZResourceModels : public SVModels {
 public:
  std::string className() const override { return "SVFZResourceModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVFZResourceModel>(dict);
  }
};

class SVFZResModel : public SVModel {
 public:
  static constexpr int kPictures = 1;
  static constexpr int kVoice = 2;
  static constexpr int kLink = 4;
  std::string className() const override { return "SVFZResModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  int type = 0;
  std::shared_ptr<SVFZResourceModels> urlList;
  std::optional<long long> playTime;
  SVField size;
  std::optional<std::string> titile;  // "title"
};

class SVFZMsgModel : public SVModel {
 public:
  static constexpr int kPost = 1;
  static constexpr int kComment = 2;
  static constexpr int kPraise = 3;

  static std::shared_ptr<SVFZMsgModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZMsgModel>(dict);
  }
  std::string className() const override { return "SVFZMsgModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<std::string> messageID;
  std::optional<std::string> parentID;
  std::optional<long long> type;
  std::optional<long long> userID;
  std::optional<long long> time;  // milliseconds since 1970 in replies
  std::optional<std::string> seq;
  std::optional<long long> sendSeq;
  std::optional<std::string> content;
  std::shared_ptr<SVFZResModel> resource;
  std::optional<std::string> location;
  std::optional<std::string> schoolID;
  std::optional<std::string> schoolname;
  std::optional<std::string> replyMessageID;
  std::optional<long long> replyAuthorID;  // in memory only
  std::optional<long long> praiseCount;
  std::optional<long long> commentCount;
  std::optional<std::string> subMessageCount;
  rt::Json subMessages = rt::Json::array();
};

class SVFZMsgModels : public SVModels {
 public:
  std::string className() const override { return "SVFZMsgModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVFZMsgModel>(dict);
  }
};

class SVFZContentModel : public SVFZMsgModel {
 public:
  static constexpr int kStateSent = 0;
  static constexpr int kStateFailed = 1;
  static constexpr int kStateSending = 2;

  static std::shared_ptr<SVFZContentModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFZContentModel>(dict);
  }
  // Read from `dict`, which lies inside `stored`, a value never changed (the
  // model cache's): the children are kept as their stored dictionaries and
  // made when first asked for (see FriendZoneChildren).
  static std::shared_ptr<SVFZContentModel> createWithStoredDictionary(const std::shared_ptr<const rt::Json>& stored,
                                                                      const rt::Json& dict);
  std::string className() const override { return "SVFZContentModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::optional<std::string> account;
  std::optional<std::string> avatar;
  std::optional<std::string> userRole;
  std::optional<std::string> sex;
  int State = kStateSent;
  std::optional<std::string> praiseID;
  std::vector<std::string> praiseIDs;
  std::vector<std::string> commentIDs;
  FriendZoneChildren dicModels;  // child id -> child display model
  bool expand = false;                      // in memory only
};

class SVFZContentModels : public SVModels {
 public:
  std::string className() const override { return "SVFZContentModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVFZContentModel>(dict);
  }
};
