#pragma once

// SVFZBackGroundTask: a friend-zone post sent in the background by the
// request layer's task runner (type 0, request 503). The task uploads the
// post's pictures or voice note one file at a time, then sends the post with
// their addresses; until the server has it the timeline shows the pending
// post (State 2) made from the send parameters.
//
// What survives a restart: the runner's row (uuid, user, state), and under
// the uuid in the user's model cache the payload: the send model, with its
// upload set (the addresses recorded so far) and the failures still allowed
// ("retryCount"), rewritten after every uploaded file and every failure; once
// the server stored the post, its display model. A restored task thus
// uploads only the files still without an address and keeps its count.
//
// Retries: one counter, 3 for a new task, shared by upload and request
// failures; a failure with the counter at 0 gives up ("SVFZRequestFailed-
// Notification", state 5), any other takes one off and tries again. The
// runner's restartTask gives the counter back.
//
// Notifications (main queue, user info "u_type" 503 and the models):
// "SVFZRequestNotification" when added, "SVFZRequestFinishNotification" when
// the server stored the post (its local files are then deleted),
// "SVFZRequestFailedNotification" on giving up.
//
// Durability: a new post's pictures are written without waiting for the
// disk; the task flushes them on a queue of their own (the global queue)
// from the moment it is made, and its first upload waits for that. Until
// then its stored payload marks the set as not durable, and a task restored
// with such a set is dropped with its files (they may be torn), rather than
// uploading them; once flushed, the payload is stored as resumable. A flush
// that fails fails the run (a resend flushes again).
//
// start() runs on the runner's worker; everything else of the task runs on
// the main queue. A task works only while its user is signed in.

#include <memory>
#include <string>

#include "friendzone/data/SVFZImageUpload.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "request/tasks/SVBackGroundTask.h"
#include "request/tasks/SVBackGroundTaskManger.h"

namespace rt {
class Queue;
}

class SVFZDatasController;
class SVFZImageUploadModel;
class SVFZSendMsgModel;

class SVFZBackGroundTask : public SVBackGroundTask,
                           public SVRequestControllerDelegate,
                           public SVFZImageUploadDelegate {
 public:
  static constexpr int kTaskType = 0;
  static constexpr int kRetries = 3;
  static constexpr const char* kAddedNotification = "SVFZRequestNotification";
  static constexpr const char* kFinishNotification = "SVFZRequestFinishNotification";
  static constexpr const char* kFailedNotification = "SVFZRequestFailedNotification";

  // A new task for the post: its messageID becomes the task's uuid, the user
  // the signed-in one; the payload is stored at once.
  static std::shared_ptr<SVFZBackGroundTask> backGroundTaskWithSendModel(const std::shared_ptr<SVFZSendMsgModel>& post);
  // What the runner registers for type 0.
  static SVBackGroundTaskManger::TaskClass taskClass();

  std::string className() const override { return "SVFZBackGroundTask"; }
  void init() override;

  std::shared_ptr<SVBackGroundTask> initTaskFormCacheWithTask(const std::shared_ptr<SVBackGroundTask>& task) override;
  void cacheParams() override;
  void removeCacheParams() override;
  void start() override;
  std::shared_ptr<rt::Object> getResult(const std::shared_ptr<rt::Object>& reply) override;
  void onAddTask(const std::shared_ptr<rt::Object>& result) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void onUploadSuccess(const std::string& url, const std::string& name) override;
  void onUploadFailed(const std::string& name, const rt::Status& error) override;

  bool checkUser() const;
  // The queue the pictures are flushed on; null puts the global queue back.
  // Tests hold flushes back with it.
  static void setFlushQueue(std::shared_ptr<rt::Queue> queue);
  // The post's upload set as the task holds it (null when none); main queue.
  const std::shared_ptr<SVFZImageUploadModel>& uploadSet() const { return upload_; }

 private:
  std::shared_ptr<SVFZSendMsgModel> sendModel() const;
  void save(const std::shared_ptr<rt::Object>& payload);
  // The send model with the upload set and the counter as they stand now.
  void saveProgress();
  void load();
  void run();
  void send();
  // Takes one failure off the counter; NO when none was left.
  bool useRetry();
  void onFailedRequest();
  void ensureClients();
  // Starts the flush of the set's pictures unless one is under way.
  void flushPictures();
  void onPicturesFlushed(bool ok);

  std::shared_ptr<SVFZDatasController> datasController_;
  std::shared_ptr<SVFZImageUpload> uploader_;
  std::shared_ptr<SVFZImageUploadModel> upload_;
  bool flushing_ = false;
  bool runAfterFlush_ = false;
};
