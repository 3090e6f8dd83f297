#pragma once

// SVMoveBrowViewController: the composer of a mobile broadcast (移动广播): a
// title, a text with emoticon codes, up to nine photos and the receivers
// (chosen users, or one whole class, from the contacts picker opened by
// class name in mode 8). "发送" checks that title, text and receivers are
// there, then encodes each photo as a JPEG inside the size window
// (JpegSizeWindow), uploads the photos one after another through
// SVBroadUploadImage, stores the broadcast as sending in the broadcast
// conversation and hands its articles message (BroadcastMessage) to the
// chat message centre, then closes. The first valid "发送" is the only one.
//
// Photos come from the album picker ("SVFZAssetPickerController", by class
// name, presented in a navigation controller) or the camera stand-in; a
// photo button opens the picked-photo browser on the shared photo list, from
// which a deleted photo takes its button along.
//
// The result notification "moveBroadNotifier" heard while the screen is up
// shows "发送成功" or "发送失败" and moves the stored row from sending (3) to
// sent (1) or failed (2), so a broadcast never stays "sending".
//
// Made with ui::ViewController::make<SVMoveBrowViewController>() and pushed;
// main thread only (the upload answers on the main queue).

#include <memory>
#include <string>
#include <vector>

#include "common/photo/SVBroadUploadImage.h"
#include "common/photo/SVDownImageModel.h"
#include "common/base/SVUIViewController.h"
#include "common/emotion/FaceCodeCaret.h"
#include "common/emotion/SVFaceDisPlayView.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "common/navigation/BroadcastComposerInputs.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class MessageData;

class SVMoveBrowViewController : public SVUIViewController,
                                 public BroadcastComposerInputs,
                                 public SVFaceDisplayViewDelegate,
                                 public SVBroadUploadImageDelegate,
                                 public ui::TextViewDelegate,
                                 public ui::AlertViewDelegate {
 public:
  static constexpr int kMaxPhotos = 9;
  static constexpr long kAddButtonTag = 1000;
  static constexpr const char* kResultNotification = "moveBroadNotifier";
  static constexpr const char* kEmptyFieldsMessage = "标题和详情以及接收者均不能为空!";

  std::string className() const override { return "SVMoveBrowViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The photo fitted into `size`, aspect kept.
  static std::shared_ptr<ui::Image> scaleImage(const std::shared_ptr<ui::Image>& image, ui::Size size);

  const std::shared_ptr<ui::TextField>& titleField() const { return titleField_; }
  const std::shared_ptr<ui::TextView>& decriTextView() const { return decriTextView_; }
  const std::shared_ptr<ui::Label>& decriLabel() const { return decriLabel_; }
  const std::shared_ptr<ui::Label>& addPicLabel() const { return addPicLabel_; }
  const std::shared_ptr<ui::View>& photoGrid() const { return photoGrid_; }
  const std::vector<std::shared_ptr<ui::Button>>& arrayBtn() const { return arrayBtn_; }
  const std::shared_ptr<ui::Button>& selectBtn() const { return selectBtn_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<SVFaceDisPlayView>& faceView() const { return faceView_; }
  const std::shared_ptr<ui::Button>& faceButton() const { return faceButton_; }
  const std::shared_ptr<ui::Button>& cameraButton() const { return cameraButton_; }
  // The photo list, shared with the photo browser.
  const std::vector<std::shared_ptr<ui::Image>>& imageArray() const { return *imageArray_; }
  const std::vector<int64_t>& arrayId() const { return arrayId_; }
  int sendType() const { return sendType_; }
  const std::shared_ptr<SVDownImageModel>& imgModel() const { return imgModel_; }
  const std::shared_ptr<SVBroadUploadImage>& upload() const { return upload_; }
  // The stored row of the send, once stored.
  const std::shared_ptr<MessageData>& sentRow() const { return sentRow_; }
  const std::vector<std::shared_ptr<SVChatMessaegModel>>& sendMessageArray() const { return sendMessageArray_; }
  std::size_t locationIndex() const { return caret_.location(); }

  // Adds a photo as the camera does: fitted to the screen, with its button.
  void addPhoto(const std::shared_ptr<ui::Image>& photo);
  // The photo browser deleted the photo at `index` from the list: its button goes.
  void onDelete(std::size_t index);
  // The album picker's result: a button per thumbnail at once, the photos
  // decoded in the background and appended in picking order; the add button
  // is disabled until the last one is in.
  void assetPickerControllerDidFinishPickingAssets(const std::vector<AlbumAsset>& assets);
  // Videos shorter than this are refused by the album picker.
  static constexpr double kMinVideoSeconds = 5;
  static bool admitsAsset(const AlbumAsset& asset);

  void back();
  void sendbtn();
  void btnSelect();
  void faceBtn();
  void camera();
  void onPickImageBtnTouch(ui::Button& button);

  // SVFaceDisplayViewDelegate
  void intputFaceCodeStr(const std::string& code) override;
  void clickFaceDeleteButton() override;
  void clickFaceSendButton() override;
  // SVBroadUploadImageDelegate
  void uploadImageSuccess(const std::string& address, const std::string& userData) override;
  void uploadImageFail(const std::string& name, const rt::Status& error) override;
  // TextViewDelegate
  void textViewDidBeginEditing(ui::TextView& view) override;
  bool textView(ui::TextView& view, rt::Range range, const std::string& text) override;
  void textViewDidChangeSelection(ui::TextView& view) override;
  // AlertViewDelegate: the abandon and the upload-failure alerts.
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  std::shared_ptr<SVMoveBrowViewController> self();
  void layoutGrid();
  void createEmptyBtn();
  void showMessage(const std::string& text);
  void sendMessage();
  void clearMarkView(const rt::Notification& notification);
  void closeOnce();

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::TextField> titleField_;
  std::shared_ptr<ui::TextView> decriTextView_;
  std::shared_ptr<ui::Label> decriLabel_;
  std::shared_ptr<ui::ImageView> titleImageView_;
  std::shared_ptr<ui::ImageView> decriImageView_;
  std::shared_ptr<ui::Button> faceButton_;
  std::shared_ptr<ui::Button> cameraButton_;
  std::shared_ptr<ui::View> photoGrid_;
  std::shared_ptr<ui::Label> addPicLabel_;
  std::shared_ptr<ui::Button> selectBtn_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<SVFaceDisPlayView> faceView_;
  std::shared_ptr<PickImageBrowserInputs::Photos> imageArray_ = std::make_shared<PickImageBrowserInputs::Photos>();
  std::vector<std::shared_ptr<ui::Button>> arrayBtn_;
  std::vector<int64_t> arrayId_;
  int sendType_ = 0;
  std::shared_ptr<SVBroadUploadImage> upload_;
  std::shared_ptr<SVDownImageModel> imgModel_;
  std::shared_ptr<MessageData> sentRow_;
  std::vector<std::shared_ptr<SVChatMessaegModel>> sendMessageArray_;
  std::shared_ptr<ui::AlertView> abandonAlert_;
  std::shared_ptr<ui::AlertView> failAlert_;
  FaceCodeCaret caret_;
  bool isUploadImage_ = false;
  bool blo_ = false;
  bool closed_ = false;
};
