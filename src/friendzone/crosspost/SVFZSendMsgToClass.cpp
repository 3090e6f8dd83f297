#include "friendzone/crosspost/SVFZSendMsgToClass.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <system_error>

#include "friendzone/classcircle/SVCZDatasController.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/views/Screen.h"

namespace {

// The photos of one cross-post being encoded and written on the global
// queue. Each photo fills only its own slots; the job that writes the last
// one hands the whole batch to the main queue (the counter's release and
// acquire make every slot visible there).
struct PictureBatch {
  std::vector<std::shared_ptr<ui::Image>> photos;
  SVFZSendMsgToClass::Encoder encode;
  std::string folder;
  double scale = 1;
  std::vector<std::string> datas;
  std::vector<std::optional<SVFZImageUploadModel::WrittenPicture>> written;
  std::atomic<std::size_t> next{0};  // the next photo a job takes
  std::atomic<std::size_t> left{0};  // photos not yet written

  void writePhoto(std::size_t i) {
    if (!photos[i]) return;
    datas[i] = encode(*photos[i]);
    written[i] = SVFZImageUploadModel::writePicture(folder, datas[i], "jpg", photos[i], photos.size() == 1, scale);
  }
  // The files of the pictures written, where they were written.
  void deleteWritten() const {
    for (const auto& picture : written) {
      if (!picture) continue;
      (void)rt::Files::removeItem(folder + "/" + picture->name);
      (void)rt::Files::removeItem(folder + "/" + picture->name + ".thumb");
    }
  }
};

std::size_t usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

}  // namespace

std::shared_ptr<SVFZSendMsgToClass> SVFZSendMsgToClass::create() {
  auto made = std::make_shared<SVFZSendMsgToClass>();
  made->uploadModel_ = SVModel::make<SVFZImageUploadModel>();
  return made;
}

SVFZSendMsgToClass::~SVFZSendMsgToClass() {
  if (uploader_) uploader_->setDelegate(std::weak_ptr<SVFZImageUploadDelegate>());
  if (czDataSource_) czDataSource_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
  // Let go before its end: nothing else will upload or delete its files.
  if (uploadModel_) uploadModel_->clear();
}

void SVFZSendMsgToClass::ensureClients() {
  if (czDataSource_) return;
  czDataSource_ = SVCZDatasController::create();
  czDataSource_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  uploader_ = SVFZImageUpload::create();
  uploader_->setDelegate(std::static_pointer_cast<SVFZImageUploadDelegate>(shared_from_this()));
}

bool SVFZSendMsgToClass::uploadImageWithData(const std::vector<std::string>& datas,
                                             const std::vector<std::string>& exts,
                                             const std::vector<std::shared_ptr<ui::Image>>& images) {
  ensureClients();
  // Uploaded now or never: nothing resumes the copy after a restart.
  uploadModel_ = SVFZImageUploadModel::ImageUploadWithData(datas, exts, images);
  uploader_->uploadImage(uploadModel_);
  return !selectImages.empty();
}

void SVFZSendMsgToClass::uploadImages(const std::vector<std::shared_ptr<ui::Image>>& photos, Encoder encode,
                                      Prepared prepared) {
  ensureClients();
  auto batch = std::make_shared<PictureBatch>();
  batch->photos = photos;
  batch->encode = std::move(encode);
  // Read here: the user's folder and the screen belong to the main thread.
  batch->folder = SVFZImageUploadModel::getRoot();
  batch->scale = ui::Screen::mainScreen().scale();
  batch->datas.resize(photos.size());
  batch->written.resize(photos.size());
  batch->left = photos.size();
  // Held weakly, not through rt::weakCallback: a cross-post gone by then
  // still owes the deletion of the files its batch wrote.
  std::weak_ptr<SVFZSendMsgToClass> weak = weak_from_this();
  auto upload = [batch, weak, prepared = std::move(prepared)] {
    auto self = weak.lock();
    if (!self) {
      batch->deleteWritten();
      return;
    }
    self->selectImages = batch->datas;
    self->uploadModel_ = SVFZImageUploadModel::withWrittenPictures(batch->written);
    if (prepared) prepared(self->selectImages);
    self->uploader_->uploadImage(self->uploadModel_);
  };
  if (photos.empty()) {
    rt::mainQueue()->async(std::move(upload));
    return;
  }
  // One job per core the process may run on, each taking the next photo:
  // more would only take turns with each other and with the main thread.
  const std::size_t jobs = std::min(photos.size(), usableCores());
  for (std::size_t j = 0; j < jobs; ++j) {
    rt::globalQueue()->async([batch, upload] {
      for (std::size_t i = batch->next++; i < batch->photos.size(); i = batch->next++) {
        batch->writePhoto(i);
        if (batch->left.fetch_sub(1, std::memory_order_acq_rel) == 1) rt::mainQueue()->async(upload);
      }
    });
  }
}

void SVFZSendMsgToClass::uploadAudio() {
  ensureClients();
  if (selectAudios.empty()) return;
  // A copy of its own: the friend-zone post may still be uploading the note.
  const std::string copy = SVFZImageUploadModel::getUrl(rt::uuidString());
  if (copy.empty() || !rt::Files::copyItem(selectAudios.front(), copy).ok()) {
    finish(kFailedNotification);
    return;
  }
  uploadModel_ = SVFZImageUploadModel::audioUploadWithPath(copy);
  uploader_->uploadImage(uploadModel_);
}

void SVFZSendMsgToClass::publishTalk() {
  ensureClients();
  czDataSource_->publishTalk(classContent, {});
}

void SVFZSendMsgToClass::onUploadSuccess(const std::string& url, const std::string& name) {
  uploadModel_->setNetUrl(url, name);
  if (!uploadModel_->isComplete()) {
    uploader_->uploadImage(uploadModel_);
  } else if (!selectImages.empty()) {
    czDataSource_->publishTalk(classContent, uploadModel_->netUrls);
  } else if (!selectAudios.empty() && !uploadModel_->netUrls.empty()) {
    czDataSource_->publishTalkAudio(classContent, uploadModel_->netUrls.front());
  }
}

void SVFZSendMsgToClass::onUploadFailed(const std::string& /*name*/, const rt::Status& /*error*/) {
  finish(kFailedNotification);
}

void SVFZSendMsgToClass::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/,
                                            const rt::Json& /*userInfo*/, const RequestResult& /*result*/) {
  finish(kSucceededNotification);
}

void SVFZSendMsgToClass::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/,
                                            const rt::Json& /*userInfo*/, const std::optional<rt::Status>& /*error*/) {
  finish(kFailedNotification);
}

void SVFZSendMsgToClass::finish(const char* notification) {
  // The files were the cross-post's alone.
  if (uploadModel_) uploadModel_->clear();
  rt::NotificationCenter::defaultCenter().postNotificationName(notification);
}
