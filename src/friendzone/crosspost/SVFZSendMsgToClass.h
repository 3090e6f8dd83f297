#pragma once

// SVFZSendMsgToClass: one cross-post of a friend-zone post to the class
// circle. It uploads the pictures (JPEG data) or the first voice note with the
// friend-zone uploader, then publishes classContent with their addresses
// (pictures 504, voice 505, text alone 502), and reports only by
// notification: "SVCZSendMsgSuccessed" when the class circle stored it,
// "SVCZSendMsgFaild" on any upload or request failure (nothing is retried or
// stored; the remaining files are not uploaded). Either way the files it
// wrote (the pictures, its own copy of the voice note) are deleted from the
// upload folder once it is over; the recording itself stays with its owner.
//
// Calling order: set classContent and either selectAudios (then
// uploadAudio), selectImages (then uploadImageWithData with the same data and
// "jpg" each), photos (uploadImages, which fills selectImages), or neither
// (then publishTalk); keep the object until a notification arrives.
//
// Shared (create()); main queue only. uploadImages encodes and writes the
// photos in parallel on the global queue and comes back to the main queue.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "friendzone/data/SVFZImageUpload.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVCZDatasController;
class SVFZImageUploadModel;

namespace ui {
class Image;
}

class SVFZSendMsgToClass : public SVFZImageUploadDelegate,
                           public SVRequestControllerDelegate,
                           public std::enable_shared_from_this<SVFZSendMsgToClass> {
 public:
  static constexpr const char* kSucceededNotification = "SVCZSendMsgSuccessed";
  static constexpr const char* kFailedNotification = "SVCZSendMsgFaild";

  static std::shared_ptr<SVFZSendMsgToClass> create();
  ~SVFZSendMsgToClass() override;

  // Makes the upload set from the pictures and starts the first upload; YES
  // when selectImages is not empty. `images` are the pictures the JPEGs were
  // encoded from, when the caller has them (see ImageUploadWithData).
  bool uploadImageWithData(const std::vector<std::string>& datas, const std::vector<std::string>& exts,
                           const std::vector<std::shared_ptr<ui::Image>>& images = {});
  using Encoder = std::function<std::string(const ui::Image& photo)>;
  using Prepared = std::function<void(const std::vector<std::string>& datas)>;
  // Encodes each photo with `encode` and writes it with its thumbnail into
  // the upload folder, in parallel on the global queue (one job per core the
  // process may run on, taking the photos in turn); then, on the
  // main queue, sets selectImages to the JPEGs in photo order, makes the
  // upload set of the pictures written (in photo order; one that could not be
  // written is left out, as uploadImageWithData leaves it), calls `prepared`
  // and starts the first upload. A cross-post let go before then deletes the
  // pictures written and calls nothing.
  void uploadImages(const std::vector<std::shared_ptr<ui::Image>>& photos, Encoder encode, Prepared prepared);
  void uploadAudio();
  void publishTalk();
  // The set being uploaded (null before an upload began); its files go when
  // the cross-post is over.
  const std::shared_ptr<SVFZImageUploadModel>& uploadSet() const { return uploadModel_; }

  void onUploadSuccess(const std::string& url, const std::string& name) override;
  void onUploadFailed(const std::string& name, const rt::Status& error) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  std::vector<std::string> selectImages;
  std::vector<std::string> selectAudios;
  std::string classContent;

  // Use create().
  SVFZSendMsgToClass() = default;

 private:
  void ensureClients();
  void finish(const char* notification);

  std::shared_ptr<SVCZDatasController> czDataSource_;
  std::shared_ptr<SVFZImageUploadModel> uploadModel_;
  std::shared_ptr<SVFZImageUpload> uploader_;
};
