#pragma once

// SVCZSendMsgViewController: the class-circle post composer ("写说说"). It
// edits as the friend-zone composer does (faces, up to 9 photos, one voice
// note) with a limit of 1000 UTF-16 units, and publishes by itself, in the
// foreground: the photos (one JPEG each) or the voice note are uploaded one
// file after another, then the class-circle manager publishes the escaped
// text with their addresses; a forward (forwardModel, text only) is sent
// as it is typed. On success "发送成功" is confirmed and the composer closes;
// on failure the user keeps everything and may send again (uploads start
// over, and the photo files of the attempt before go). The photo files it
// wrote are deleted once the post is published or the composer goes; the
// friend-zone copy keeps files of its own. "同时发送到朋友圈" (remembered under "BtnSelectToFriend") hands an
// unescaped copy to the friend zone's background send, once per composer,
// however often a failed publish is retried.
//
// Made by class name (ClassCircleComposerInputs) or with
// ui::ViewController::make, and pushed. Main thread only.

#include <memory>
#include <string>

#include "friendzone/classcircle/ClassCircleComposerInputs.h"
#include "friendzone/data/SVFZImageUpload.h"
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"

class SVFZImageUploadModel;

class SVCZSendMsgViewController : public SVFZSendMsgViewController,
                                  public ClassCircleComposerInputs,
                                  public SVFZImageUploadDelegate {
 public:
  static constexpr std::size_t kMaxClassTextLength = 1000;
  static constexpr const char* kFriendCheckboxKey = "BtnSelectToFriend";

  ~SVCZSendMsgViewController() override;
  std::string className() const override { return "SVCZSendMsgViewController"; }
  void viewDidLoad() override;

  void onSendBtnTouch() override;
  void commitSendMsg() override;
  // SVFZImageUploadDelegate
  void onUploadSuccess(const std::string& url, const std::string& name) override;
  void onUploadFailed(const std::string& name, const rt::Status& error) override;
  // The success alert's "OK" closes the composer.
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<ui::AlertView>& successAlert() const { return successAlert_; }
  bool copyHandedOver() const { return copyHandedOver_; }

 protected:
  std::size_t maxTextLength() const override { return kMaxClassTextLength; }
  std::string overlongTypingMessage() const override { return "输入文本过长"; }
  std::string shortRecordingMessage() const override { return "录音不能过短"; }
  const char* checkboxTitle() const override { return "同时发送到朋友圈"; }
  const char* checkboxKey() const override { return kFriendCheckboxKey; }
  double checkboxBelowGrid() const override { return 220; }
  double voiceTop() const override { return 220; }
  double leaveDelay() const override { return 0; }
  void initModel() override;

 private:
  std::shared_ptr<SVCZSendMsgViewController> czSelf();
  void sendMsg(const std::string& content);
  void sendMsgToFZ(const std::string& content);
  void published(bool ok, const std::string& failure);
  // The photo files the last upload set wrote, gone; a voice note is the
  // recorder's file and stays.
  void dropPhotoFiles();

  std::shared_ptr<SVFZImageUpload> uploader_;
  std::shared_ptr<SVFZImageUploadModel> uploadModel_;
  std::string strContent_;
  std::shared_ptr<ui::AlertView> successAlert_;
  bool copyHandedOver_ = false;
};
