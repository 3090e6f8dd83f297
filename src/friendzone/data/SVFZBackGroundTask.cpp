/*
 * Carries one friend-zone post from its local files to the server's answer. run() is the hub: it
 * waits for the flush, uploads the next file or sends the post, and the upload and request
 * callbacks lead back to it or take the next step themselves. The send model in params() and the
 * set in upload_ are the shared state; saveProgress() writes the set and the counter into the
 * model and stores a copy, so progress is stored before the step that follows it.
 */
#include "friendzone/data/SVFZBackGroundTask.h"

#include <utility>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZDatasController.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "request/core/SVRequestConnection.h"

namespace {

// No comma leads or trails: "a" and "b" give "a,b", a single item stays as it is, and an empty
// list gives an empty string.
std::string joinedByCommas(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out;
}

// Only the pointer `name` is captured, so it must outlive the queued block, as the class's
// constants do; the user info is moved in.
void postOnMain(const char* name, rt::Json userInfo) {
  rt::mainQueue()->async([name, userInfo = std::move(userInfo)] {
    rt::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, userInfo);
  });
}

std::shared_ptr<rt::Queue>& flushQueue() {
  static std::shared_ptr<rt::Queue> queue;
  return queue;
}

// A null payload, or one that is no SVModel, gives a null Json.
rt::Json payloadDictionary(const std::shared_ptr<rt::Object>& object) {
  auto model = std::dynamic_pointer_cast<SVModel>(object);
  return model ? model->toDictionary() : rt::Json();
}

}  // namespace

std::shared_ptr<SVFZBackGroundTask> SVFZBackGroundTask::backGroundTaskWithSendModel(
    const std::shared_ptr<SVFZSendMsgModel>& post) {
  auto task = std::make_shared<SVFZBackGroundTask>();
  task->init();
  task->setSubType(SVFZRequestHandle::kSendMsg);
  post->messageID = task->uuid();
  task->setRetry(kRetries);
  task->setRetryCount(kRetries);
  task->setUserid(static_cast<int>(SVFZParseController::currentUserId()));
  task->upload_ = post->upload.is_object() ? SVFZImageUploadModel::createWithDictionary(post->upload) : nullptr;
  task->setParams(post);
  // Comes after params, upload_ and the counter are set: it does nothing without a send model, and
  // with upload_ still empty it would overwrite the post's upload set with null.
  task->saveProgress();
  if (task->upload_ && !task->upload_->durable) task->flushPictures();
  return task;
}

SVBackGroundTaskManger::TaskClass SVFZBackGroundTask::taskClass() {
  return [] {
    auto task = std::make_shared<SVFZBackGroundTask>();
    task->init();
    return std::static_pointer_cast<SVBackGroundTask>(task);
  };
}

void SVFZBackGroundTask::init() {
  SVBackGroundTask::init();
  setTType(kTaskType);
  setState(kStateNew);
}

void SVFZBackGroundTask::setFlushQueue(std::shared_ptr<rt::Queue> queue) { flushQueue() = std::move(queue); }

void SVFZBackGroundTask::flushPictures() {
  if (flushing_ || !upload_) return;
  flushing_ = true;
  auto self = std::static_pointer_cast<SVFZBackGroundTask>(shared_from_this());
  auto queue = flushQueue() ? flushQueue() : rt::globalQueue();
  // The paths are copied before the hop, so the flush queue never reads upload_, which belongs to
  // the main queue. The captured `self` keeps the task alive until the result is back.
  queue->async([self, paths = upload_->picturePaths()] {
    const rt::Status flushed = SVFZImageUploadModel::flushToDisk(paths);
    if (!flushed.ok()) rt::Log::warn("pictures of the post not flushed: {}", flushed.message());
    rt::mainQueue()->async([self, ok = flushed.ok()] { self->onPicturesFlushed(ok); });
  });
}

void SVFZBackGroundTask::onPicturesFlushed(bool ok) {
  flushing_ = false;
  if (!upload_ || !checkUser()) return;
  if (ok) {
    upload_->durable = true;
    // Only now may a restart resume the task.
    saveProgress();
  }
  // Goes on only if run() was waiting for this flush. The exchange also clears the request, so a
  // later flush does not start a second run.
  if (!std::exchange(runAfterFlush_, false)) return;
  if (ok) {
    run();
  } else {
    // A failed flush gives up at once, without using the retry counter.
    onFailedRequest();
  }
}

void SVFZBackGroundTask::ensureClients() {
  // Both clients are made together, so this one pointer stands for both.
  if (datasController_) return;
  auto self = std::static_pointer_cast<SVFZBackGroundTask>(shared_from_this());
  datasController_ = SVFZDatasController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self));
  uploader_ = SVFZImageUpload::create();
  uploader_->setDelegate(std::static_pointer_cast<SVFZImageUploadDelegate>(self));
}

std::shared_ptr<SVBackGroundTask> SVFZBackGroundTask::initTaskFormCacheWithTask(
    const std::shared_ptr<SVBackGroundTask>& task) {
  auto self = SVBackGroundTask::initTaskFormCacheWithTask(task);
  // load() looks the payload up under uuid(), so the base takes over the cached task first.
  load();
  return self;
}

bool SVFZBackGroundTask::checkUser() const { return SVFZParseController::currentUserId() == userid(); }

std::shared_ptr<SVFZSendMsgModel> SVFZBackGroundTask::sendModel() const {
  return std::dynamic_pointer_cast<SVFZSendMsgModel>(params());
}

void SVFZBackGroundTask::save(const std::shared_ptr<rt::Object>& payload) {
  setParams(payload);
  SVCachedModel::SObject()->setModelCache(std::dynamic_pointer_cast<ModelObject>(payload), uuid());
}

void SVFZBackGroundTask::saveProgress() {
  auto post = sendModel();
  if (!post) return;
  post->upload = upload_ ? upload_->toDictionary() : rt::Json();
  post->retryCount = retryCount();
  // The cache writes a copy (it turns its model into a dictionary later, on
  // its own queue, while this one changes on the main queue).
  setParams(post);
  SVCachedModel::SObject()->setModelCache(SVFZSendMsgModel::createWithDictionary(post->toDictionary()), uuid());
}

void SVFZBackGroundTask::load() {
  auto payload = SVCachedModel::SObject()->modelCacheForKey(uuid());
  setParams(payload);
  upload_.reset();
  auto post = std::dynamic_pointer_cast<SVFZSendMsgModel>(payload);
  // The display model of a post already stored ends here: it stays in params() for run() to
  // recognise, with no upload set.
  if (!post) return;
  if (post->upload.is_object()) upload_ = SVFZImageUploadModel::createWithDictionary(post->upload);
  if (upload_ && !upload_->durable) {
    // Stopped before its pictures reached the disk: they may be torn.
    rt::Log::warn("post {} dropped: its pictures were not flushed before the stop", uuid());
    upload_->clear();
    upload_.reset();
    // Without params, run() finds no send model and marks the task invalid.
    setParams(nullptr);
    return;
  }
  // A payload stored without its count gets the whole allowance.
  setRetryCount(static_cast<int>(post->retryCount.value_or(retry())));
}

// Stores params() as they stand; unlike saveProgress(), it does not first bring the upload set and
// the counter up to date.
void SVFZBackGroundTask::cacheParams() { save(params()); }

void SVFZBackGroundTask::removeCacheParams() {
  SVCachedModel::SObject()->delCacheForKey(uuid());
  if (subType() != SVFZRequestHandle::kSendMsg) return;
  // The files are found through the set recorded in the payload, not through upload_. After a
  // success params() holds the display model, so nothing is left to delete here.
  if (auto post = sendModel(); post && post->upload.is_object()) {
    SVFZImageUploadModel::createWithDictionary(post->upload)->clear();
  }
}

void SVFZBackGroundTask::start() {
  if (!checkUser()) return;
  if (subType() != SVFZRequestHandle::kSendMsg) {
    setState(kStateInvalid);
    return;
  }
  SVBackGroundTask::start();
  auto self = std::static_pointer_cast<SVFZBackGroundTask>(shared_from_this());
  // The state checks above run on the runner's worker; the clients and the upload set are only
  // touched after this hop to the main queue.
  rt::mainQueue()->async([self] { self->run(); });
}

void SVFZBackGroundTask::run() {
  if (!checkUser()) return;
  // The display model replaces the send model once the server has the post, so a task stopped
  // before its finished state was recorded ends here instead of posting twice.
  if (std::dynamic_pointer_cast<SVFZContentModel>(params())) {
    setState(kStateFinished);
    return;
  }
  if (!sendModel()) {
    setState(kStateInvalid);
    return;
  }
  ensureClients();
  // If a flush is already under way, flushPictures() does nothing, and the flag alone makes its
  // completion call run() again.
  if (upload_ && !upload_->durable) {
    runAfterFlush_ = true;
    flushPictures();
    return;
  }
  if (upload_ && !upload_->isComplete()) {
    uploader_->uploadImage(upload_);
  } else {
    send();
  }
}

void SVFZBackGroundTask::send() {
  auto post = sendModel();
  // Without local files the post keeps the resource addresses it came with.
  if (upload_ && upload_->isComplete() && !upload_->localUrls.empty()) {
    post->resourceUrl = joinedByCommas(upload_->netUrls);
    post->thumbnail = joinedByCommas(upload_->thumbnails());
  }
  saveProgress();
  datasController_->sendMsg(*post, nullptr);
}

std::shared_ptr<rt::Object> SVFZBackGroundTask::getResult(const std::shared_ptr<rt::Object>& reply) {
  // By then params() is already the display model, so the reply need not be parsed again.
  if (state() == kStateFinished) return params();
  auto post = sendModel();
  if (subType() != SVFZRequestHandle::kSendMsg || !post) return nullptr;
  return SVFZParseController::parseSendMsgInfo(std::dynamic_pointer_cast<SVFZMsgModel>(reply), *post);
}

void SVFZBackGroundTask::onAddTask(const std::shared_ptr<rt::Object>& result) {
  if (!checkUser()) return;
  postOnMain(kAddedNotification,
       SVFZParseController::makeUserInfo(SVFZRequestHandle::kSendMsg, nullptr, payloadDictionary(result), nullptr));
}

void SVFZBackGroundTask::onUploadSuccess(const std::string& url, const std::string& name) {
  if (!checkUser() || !upload_) return;
  upload_->setNetUrl(url, name);
  // Stored before the next upload starts, so a stop loses at most the file in progress. Three
  // pictures mean three uploads and three saves, then send().
  saveProgress();
  if (!upload_->isComplete()) {
    uploader_->uploadImage(upload_);
  } else {
    send();
  }
}

void SVFZBackGroundTask::onUploadFailed(const std::string& name, const rt::Status& /*error*/) {
  if (!sendModel() || !upload_ || !useRetry()) {
    onFailedRequest();
    return;
  }
  // Tries the named file again rather than asking for the next one.
  if (checkUser()) uploader_->uploadImageByLocalPath(name, upload_);
}

void SVFZBackGroundTask::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                            const rt::Json& /*userInfo*/, const RequestResult& result) {
  auto sent = sendModel();
  if (!checkUser() || !request || request->type() != SVFZRequestHandle::kSendMsg || !sent) return;
  auto stored = SVFZParseController::parseSendMsgInfo(result.objectAs<SVFZMsgModel>(), *sent);
  // Built while `sent` still describes the pending post, so observers get both the pending and the
  // stored model.
  const rt::Json userInfo = SVFZParseController::makeUserInfo(SVFZRequestHandle::kSendMsg, nullptr,
                                                              sent->toDictionary(), stored->toDictionary());
  // Must happen here: the display model saved next replaces the payload through which
  // removeCacheParams() would find these files.
  if (upload_) upload_->clear();
  save(stored);
  postOnMain(kFinishNotification, userInfo);
  setState(kStateFinished);
}

void SVFZBackGroundTask::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/,
                                            const rt::Json& /*userInfo*/, const std::optional<rt::Status>& /*error*/) {
  if (!checkUser()) return;
  if (!useRetry()) {
    onFailedRequest();
    return;
  }
  // Goes through run() for its checks; a complete upload set leads straight to send(), so no file
  // is uploaded twice.
  run();
}

// From 3, the first three failures leave 2, 1 and 0 and are tried again; the fourth finds 0 and
// gives up. The lower count is stored before the retry, so a restart does not give it back.
bool SVFZBackGroundTask::useRetry() {
  const int left = retryCount();
  if (left < 1) return false;
  setRetryCount(left - 1);
  saveProgress();
  return true;
}

void SVFZBackGroundTask::onFailedRequest() {
  // The notification is only queued here, so on the main queue its observers run after the state
  // below is set. The payload and its files stay for a resend.
  postOnMain(kFailedNotification, SVFZParseController::makeUserInfo(subType(), nullptr, payloadDictionary(params()), nullptr));
  setState(kStateFailed);
}
