/*
 * Publishes a class-circle post from the friend-zone composer's screen and, if the select button
 * is on, hands a copy to the friend zone. commitSendMsg checks the input and starts sendMsg, which
 * publishes plain text directly or uploads the attachment first. Each finished upload returns
 * through onUploadSuccess, which continues the set or publishes with the collected URLs. Results
 * arrive in published, which frees the screen for a retry or shows the closing alert. uploadModel_
 * and strContent_ carry the post between these callbacks.
 */
#include "friendzone/screens/composer/SVCZSendMsgViewController.h"

#include <filesystem>

#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"

namespace {

bool isBlankText(const std::string& text) {
  return text.find_first_not_of(" \n\r") == std::string::npos;
}

}  // namespace

std::shared_ptr<SVCZSendMsgViewController> SVCZSendMsgViewController::czSelf() {
  // Needs the screen to be owned by a shared_ptr already, so it cannot be used from the
  // constructor or destructor.
  return std::static_pointer_cast<SVCZSendMsgViewController>(shared_from_this());
}

void SVCZSendMsgViewController::viewDidLoad() {
  // The shared editing reads the friend-zone names of the inputs.
  FriendZoneShareInputs::hiddenBtnSelect = ClassCircleComposerInputs::hiddenBtnSelect;
  FriendZoneShareInputs::shareContent = ClassCircleComposerInputs::text;
  uploader_ = SVFZImageUpload::create();
  // Runs last, so that the inputs and the uploader are in place for whatever the base does while
  // loading.
  SVFZSendMsgViewController::viewDidLoad();
}

void SVCZSendMsgViewController::initModel() {
  const auto& forwarded = ClassCircleComposerInputs::forwardModel;
  if (forwarded) {
    // A forward takes only a text beside the post it passes on, so the controls for adding
    // pictures or a recording are hidden.
    textOnly_ = true;
    bgTextView_->setText("转自" + rt::stringValue(forwarded->account.value_or(rt::Json())) + "...");
    tableView_->setHidden(true);
    labelAddPicture_->setHidden(true);
    btnCarame_->setHidden(true);
    btnRecord_->setHidden(true);
  }
  SVFZSendMsgViewController::initModel();
}

void SVCZSendMsgViewController::onSendBtnTouch() { commitSendMsg(); }

void SVCZSendMsgViewController::commitSendMsg() {
  // Stops a second tap from publishing twice while a result is still awaited.
  if (isSending_) return;
  const std::string text = frontTextView_->text();
  // The forwarded post is content in itself, so this branch leaves before the test for an empty
  // post.
  if (const auto& forwarded = ClassCircleComposerInputs::forwardModel) {
    auto* manager = friendzone::ClassCircleManager::current();
    if (!manager) return;
    // Set only once there is a manager to answer; returning earlier leaves the screen ready for
    // another try.
    isSending_ = true;
    std::weak_ptr<SVCZSendMsgViewController> weak = czSelf();
    manager->forward(forwarded, text, [weak](const friendzone::ClassCircleManager::Result& result) {
      if (auto screen = weak.lock()) screen->published(result.ok, "班级圈发送失败");
    });
    return;
  }
  frontTextView_->resignFirstResponder();
  // Counts UTF-16 units, not bytes: a common Chinese character is one unit though it takes three
  // bytes in UTF-8. A text exactly at the limit passes.
  if (rt::utf16Length(text) > maxTextLength()) {
    showMessage("文本长度超过了限制");
    return;
  }
  if (isBlankText(text) && selectImages_->empty() && selectAudios_.empty()) {
    showMessage("不能发表空说说");
    return;
  }
  setBusy(true);
  encodedValid_ = false;
  // Must come before sendMsgToFZ, which links its pictures from the uploadModel_ built here. Both
  // get the raw text, since the escaping is done inside sendMsg for the class circle alone.
  sendMsg(text);
  if (btnSelect_ && btnSelect_->isSelected()) sendMsgToFZ(text);
}

SVCZSendMsgViewController::~SVCZSendMsgViewController() { dropPhotoFiles(); }

void SVCZSendMsgViewController::dropPhotoFiles() {
  // A voice upload is left alone, because it was made from the composer's own recording, which a
  // retry and the friend-zone copy read again.
  if (uploadModel_ && uploadModel_->type == SVFZImageUploadModel::kPictures) uploadModel_->clear();
}

void SVCZSendMsgViewController::sendMsg(const std::string& content) {
  const std::string escaped = rt::percentEscape(content, rt::kUrlLegalCharacters);
  // A send after a failure writes the photos anew.
  dropPhotoFiles();
  // A recording wins over photos, and only the first one is sent.
  if (!selectAudios_.empty()) {
    strContent_ = escaped.empty() ? std::string("语音分享") : escaped;
    uploadModel_ = SVFZImageUploadModel::audioUploadWithPath(selectAudios_.front());
  } else if (!selectImages_->empty()) {
    strContent_ = escaped.empty() ? std::string("图片分享") : escaped;
    const auto& datas = encodedPhotos();
    // Published in the foreground: nothing resumes the upload after a restart.
    uploadModel_ = SVFZImageUploadModel::ImageUploadWithData(datas, std::vector<std::string>(datas.size(), "jpg"),
                                                             *selectImages_);
  } else {
    uploadModel_.reset();
    auto* manager = friendzone::ClassCircleManager::current();
    if (!manager) return published(false, "班级圈发送失败");
    std::weak_ptr<SVCZSendMsgViewController> weak = czSelf();
    // Plain text has nothing to upload, so it is published at once with an empty URL list.
    manager->publish(escaped, {}, [weak](const friendzone::ClassCircleManager::Result& result) {
      if (auto screen = weak.lock()) screen->published(result.ok, "班级圈发送失败");
    });
    return;
  }
  // Failing through published also releases the busy state set in commitSendMsg.
  if (!uploadModel_) return published(false, "班级圈上传图片失败");
  uploader_->setDelegate(czSelf());
  uploader_->uploadImage(uploadModel_);
}

void SVCZSendMsgViewController::onUploadSuccess(const std::string& url, const std::string& name) {
  // The model is gone once a post has succeeded, so a late callback is ignored.
  if (!uploadModel_) return;
  uploadModel_->setNetUrl(url, name);
  // The same model goes back to the uploader until it reports itself complete, so the post is
  // published once, with the URLs of the whole set.
  if (!uploadModel_->isComplete()) {
    uploader_->uploadImage(uploadModel_);
    return;
  }
  auto* manager = friendzone::ClassCircleManager::current();
  if (!manager) return published(false, "班级圈发送失败");
  std::weak_ptr<SVCZSendMsgViewController> weak = czSelf();
  auto done = [weak](const friendzone::ClassCircleManager::Result& result) {
    if (auto screen = weak.lock()) screen->published(result.ok, "班级圈发送失败");
  };
  if (!selectAudios_.empty())
    manager->publishAudio(strContent_, uploadModel_->netUrls.empty() ? "" : uploadModel_->netUrls.front(), done);
  else
    manager->publish(strContent_, uploadModel_->netUrls, done);
}

void SVCZSendMsgViewController::onUploadFailed(const std::string& name, const rt::Status& error) {
  rt::Log::warn("class-circle composer: {} not uploaded: {} {}", name, error.domain(), error.code());
  // One failed upload ends the whole post; the next send builds a new model.
  published(false, "班级圈上传图片失败");
}

void SVCZSendMsgViewController::published(bool ok, const std::string& failure) {
  // Done for both outcomes. After a failure the text and attachments are still on the screen,
  // ready to be sent again.
  btnSend_->setEnabled(true);
  waitingView_->setHidden(true);
  isSending_ = false;
  if (!ok) {
    showMessage(failure);
    return;
  }
  // Reads uploadModel_, so it has to run before the reset.
  dropPhotoFiles();
  uploadModel_.reset();
  // The manager announced the new post to the open lists.
  if (alertView_) {
    // Detached first, so that dismissing the alert by code is not reported here as a button press.
    alertView_->setDelegate(nullptr);
    alertView_->dismissWithClickedButtonIndex(0, false);
  }
  successAlert_ = ui::AlertView::create("", "发送成功", czSelf(), "OK");
  successAlert_->show();
}

void SVCZSendMsgViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // Told apart by address: any button of the success alert closes the screen, and other alerts
  // belong to the base.
  if (&alert == successAlert_.get()) {
    close();
    return;
  }
  SVFZSendMsgViewController::alertViewClickedButtonAtIndex(alert, buttonIndex);
}

void SVCZSendMsgViewController::sendMsgToFZ(const std::string& content) {
  // One copy per composer: a publish retried after a failure sends no second one.
  if (copyHandedOver_) return;
  auto* manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  // Set after the manager check, so a try without a manager does not use up the one copy.
  copyHandedOver_ = true;
  auto post = sendModel(content);
  if (!selectAudios_.empty()) {
    // The copy uploads a file of its own, apart from the class circle's.
    const std::string copy = SVFZImageUploadModel::getUrl(rt::uuidString());
    // The post goes out only once its own file exists. Its duration loses the fraction, so 12.7
    // seconds become 12.
    if (!copy.empty() && rt::Files::copyItem(selectAudios_.front(), copy).ok())
      manager->sendPostWithVoiceNote(post, copy, static_cast<int>(audioSeconds_));
  } else if (!selectImages_->empty()) {
    // The class circle's pictures, linked under names of the copy's own,
    // rather than written and thumbnailed once more.
    auto linked = uploadModel_ && uploadModel_->type == SVFZImageUploadModel::kPictures ? uploadModel_->linkedCopy()
                                                                                        : nullptr;
    // Names of its own keep the copy's pictures usable after dropPhotoFiles clears the class
    // circle's set. If no linked set could be made, the encoded photos are passed instead.
    if (linked)
      manager->sendPostWithUploadSet(post, linked);
    else
      manager->sendPostWithPictures(post, encodedPhotos());
  } else {
    manager->sendPostInBackground(post);
  }
  std::weak_ptr<SVCZSendMsgViewController> weak = czSelf();
  // Queued, so the message appears after the current call has returned, and only if the screen
  // still exists.
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->showMessage("朋友圈发送成功");
  });
}
