#pragma once

// SVMSMeInfoDatasController: the client of a personal space: a user's
// profile (107), room summary (108), blog pages (115), one blog (116) with
// its comments (117), albums (118), an album's photos (119), and comments
// and replies on a blog (151, 152). It keeps the newest model of each kind,
// caches the profile, room summary, blog list and photos under
// "<kind><userID>" in the model cache, and tells its delegate.
//
// Pairs: 107 with 108 and 116 with 117 are sent together; once both replies
// of a pair have come, the delegate hears one more finish with the second.
// Each instance tracks its own pairs, and a failure of either request
// forgets the pair's progress, so a failed or repeated request never pairs
// with another screen's reply.
//
// Made by SVRequestController::make<SVMSMeInfoDatasController>(); main queue
// only. Failures of the request layer reach the delegate unchanged and leave
// every property and cache entry as they were.

#include <cstdint>
#include <memory>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class SVModelMeInfo;
class SVModelPhotos;
class SVModelRoomInfo;
class SVModels;
class SVUserBlog;
class SVUserBlogs;

class SVMSMeInfoDatasController : public SVHTTPRequestCon {
 public:
  enum Type : std::int32_t {
    kMeInfo = 107,
    kRoomInfo = 108,
    kBlogList = 115,
    kBlogDetail = 116,
    kBlogComments = 117,
    kAlbums = 118,
    kPhotos = 119,
    kPublishComment = 151,
    kPublishReply = 152,
  };

  static std::shared_ptr<SVMSMeInfoDatasController> create() { return make<SVMSMeInfoDatasController>(); }
  std::string className() const override { return "SVMSMeInfoDatasController"; }

  void doRequestMeInfo(const std::string& userId);
  void doRquestMeRoomInfo(const std::string& userId);
  void doRequestBlog(const rt::Json& params);
  void doRequestBlogDetail(const rt::Json& params);
  void doRequestBlogComment(const rt::Json& params);
  void doRequestPhotoList(const rt::Json& params);
  void doReuqestPhoto(const rt::Json& params);
  void doRequestPublishCommet(const rt::Json& params);
  void doRequestReplyCommet(const rt::Json& params);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  std::optional<std::string> cachekeyName(std::int32_t type) override;
  std::shared_ptr<ModelObject> cacheDatas(std::int32_t type) override;
  void setCacheDatas(const std::shared_ptr<SVModel>& model, std::int32_t type) override;

  const std::string& userID() const { return userID_; }
  void setUserID(std::string userID) { userID_ = std::move(userID); }

  std::shared_ptr<SVModelMeInfo> modelMeInfo;
  std::shared_ptr<SVModelRoomInfo> modelRoomInfo;
  std::shared_ptr<SVModels> modelcomments;
  std::shared_ptr<SVUserBlogs> modelBlogs;
  std::shared_ptr<SVUserBlog> modelBlog;
  std::shared_ptr<SVModelPhotos> modelPhotos;

 private:
  // Notes a reply of a paired type; true when it completes its pair.
  bool completesPair(std::int32_t type);
  void forgetPair(std::int32_t type);
  void tell(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
            const RequestResult& result);

  std::string userID_;
  // Bits of the paired types whose replies have come since the pair last completed.
  unsigned pairsSeen_ = 0;
};
