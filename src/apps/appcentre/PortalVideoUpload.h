#pragma once

// PortalVideoUpload: publishes a converted video to the children's portal in
// three steps, each on the reply of the one before: the sign-in at the video
// host (its "token"), the multipart upload of the file to the video host
// signed with the token (the stored video's "data": "pic", "url",
// "duration", "size", "id"), then "AddVideoInfo" at the portal with the
// video's name, category, description and owner. Every failure (transport,
// a reply that is no object, "success" not 1 or true, "ret" not 0, no token)
// ends the run with onFailed; the caller keeps its inputs for a retry.
//
// One run at a time: start() while a run is on refuses. cancel() ends the run
// without a word, the sign-in included, so no late reply uploads anything.
//
// Made by create() and owned by the upload screen; main queue only. The
// callbacks run on the main queue, never after cancel().

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/net/http/HttpRequestQueueDelegate.h"
#include "platform/runtime/core/Json.h"

class PortalVideoUpload : public net::HttpRequestQueueDelegate, public std::enable_shared_from_this<PortalVideoUpload> {
 public:
  static constexpr int kUploadTag = 1000;
  static constexpr const char* kEmptyIntro = "视频分享";

  struct Video {
    std::string moviePath;
    std::string videoName;
    std::string videoIntro;
    int videoType = 1;  // category 1 to 4
  };

  static std::shared_ptr<PortalVideoUpload> create();
  ~PortalVideoUpload() override;

  // False when a run is on already.
  bool start(const Video& video);
  void cancel();
  bool isRunning() const { return running_; }

  // The signed-in client's upload address and its "sid".
  static std::string sid(const std::string& token);
  static std::string uploadAddress(const std::string& token);
  // The form of "AddVideoInfo" for the upload reply's data, in order.
  static std::vector<std::pair<std::string, std::string>> videoInfoFields(const Video& video, const rt::Json& data);

  // The file is being sent (the waiting overlay shows), then its progress,
  // 0 to 1.
  std::function<void()> onUploadStarted;
  std::function<void(double progress)> onProgress;
  // Recorded: the "data" of the portal's reply (null when it has none) and
  // the cover's address from the upload.
  std::function<void(const rt::Json& data, const std::string& pic)> onFinished;
  std::function<void()> onFailed;

  void requestFinished(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFailed(net::HttpRequestQueue& queue, net::HttpRequest& request) override;

 private:
  PortalVideoUpload() = default;
  void signedIn(net::HttpRequest& request);
  void upload(const std::string& token);
  void doSendVideo(const rt::Json& data);
  void fail();

  std::shared_ptr<net::HttpRequestQueue> queue_;
  std::shared_ptr<net::HttpRequest> signIn_;
  Video video_;
  std::string pic_;
  bool running_ = false;
};
