#include "friendzone/crosspost/SVFZSendMsgToClass.h"

#include <filesystem>
#include <system_error>

#include "friendzone/classcircle/SVCZDatasController.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/events/NotificationCenter.h"

std::shared_ptr<SVFZSendMsgToClass> SVFZSendMsgToClass::create() {
  auto made = std::make_shared<SVFZSendMsgToClass>();
  made->uploadModel_ = SVModel::make<SVFZImageUploadModel>();
  return made;
}

SVFZSendMsgToClass::~SVFZSendMsgToClass() {
  if (uploader_) uploader_->setDelegate(std::weak_ptr<SVFZImageUploadDelegate>());
  if (czDataSource_) czDataSource_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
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

void SVFZSendMsgToClass::uploadAudio() {
  ensureClients();
  if (selectAudios.empty()) return;
  // A copy of its own: the friend-zone post may still be uploading the note.
  const std::string copy = SVFZImageUploadModel::getUrl(rt::uuidString());
  std::error_code error;
  if (copy.empty() || !std::filesystem::copy_file(selectAudios.front(), copy, error)) {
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
