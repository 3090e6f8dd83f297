#pragma once

// SVFZSendMsgViewController: the friend-zone post composer ("写说说"). A post
// is a text with face codes (at most 700 UTF-16 units) and at most one kind
// of attachment: up to 9 photos (album picker or camera), one voice note
// (the hold-to-record panel) or a forwarded link (forwardModel, fixed for the
// composer's life). "发送" (debounced by 0.2 s) checks the post, optionally
// copies it to the class circle first ("同时发送到班级圈", remembered under
// "BtnSelectToClass"), hands it to the friend zone's background send and
// closes; the outcome shows on the timeline.
//
// Photos are encoded once per send (JpegSizeWindow; for a class-circle copy
// in parallel off the main thread, the composer busy meanwhile); a copy and
// the friend-zone post share the same JPEG data: the post takes the copy's
// files, sizes and thumbnails as hard links made before the copy deletes its
// own. The friend-zone post is handed over once, whichever cross-post
// notification comes (or both).
//
// Made by class name (FriendZoneShareInputs) or with ui::ViewController::make,
// and pushed. Main thread only; library photos are decoded on a global queue
// and join the photo list in one step on the main queue.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/emotion/FaceCodeCaret.h"
#include "common/emotion/SVFaceDisPlayView.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "common/navigation/FriendZoneComposerInputs.h"
#include "common/voice/SVFDRecordView.h"
#include "common/voice/SVFDSendAudioView.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVFZSendMsgModel;
class SVFZImageUploadModel;
class SVFZSendMsgToClass;

class SVFZSendMsgViewController : public SVUIViewController,
                                  public FriendZoneShareInputs,
                                  public SVFaceDisplayViewDelegate,
                                  public SVFDRecordViewDelegate,
                                  public SVFDSendAudioViewDelegate,
                                  public ui::TextViewDelegate,
                                  public ui::AlertViewDelegate {
 public:
  static constexpr int kMaxPhotos = 9;
  static constexpr std::size_t kMaxTextLength = 700;  // UTF-16 units
  static constexpr long kAddCellTag = 1000;
  static constexpr double kSendDelay = 0.2;
  static constexpr double kGridTop = 160;
  static constexpr const char* kCheckboxKey = "BtnSelectToClass";
  static constexpr const char* kTitle = "写说说";

  std::string className() const override { return "SVFZSendMsgViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  ~SVFZSendMsgViewController() override;

  // The grid's row height for n cells (the photos and the add cell).
  static double gridHeight(std::size_t cells);
  // The photo fitted into the box, aspect kept; smaller photos stay as they are.
  static std::shared_ptr<ui::Image> scaleImage(const std::shared_ptr<ui::Image>& image, ui::Size maxSize);
  // The post as it goes to the background send; photos as their JPEG data.
  std::shared_ptr<SVFZSendMsgModel> sendModel(const std::string& content) const;

  const std::shared_ptr<ui::TextView>& frontTextView() const { return frontTextView_; }
  const std::shared_ptr<ui::Label>& bgTextView() const { return bgTextView_; }
  const std::shared_ptr<ui::View>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& labelAddPicture() const { return labelAddPicture_; }
  const std::shared_ptr<ui::Button>& btnCarame() const { return btnCarame_; }
  const std::shared_ptr<ui::Button>& btnAddImage() const { return btnAddImage_; }
  const std::shared_ptr<ui::Button>& btnRecord() const { return btnRecord_; }
  const std::shared_ptr<ui::Button>& btnImageKey() const { return btnImageKey_; }
  const std::shared_ptr<ui::View>& viewForward() const { return viewForward_; }
  const std::shared_ptr<ui::View>& waitingView() const { return waitingView_; }
  const std::shared_ptr<ui::Button>& btnSend() const { return btnSend_; }
  // Null when hiddenBtnSelect.
  const std::shared_ptr<ui::Button>& btnSelect() const { return btnSelect_; }
  const std::shared_ptr<SVFaceDisPlayView>& faceView() const { return faceView_; }
  const std::shared_ptr<SVFDSendAudioView>& audioView() const { return audioView_; }
  const std::vector<std::shared_ptr<ui::Button>>& arrayBtn() const { return arrayBtn_; }
  const PickImageBrowserInputs::Photos& selectImages() const { return *selectImages_; }
  const std::vector<std::string>& selectAudios() const { return selectAudios_; }
  bool isSending() const { return isSending_; }
  const std::shared_ptr<SVFZSendMsgToClass>& sendMsgToClass() const { return sendMsgToClass_; }
  const std::string& classContent() const { return classContent_; }

  // Controls.
  virtual void onSendBtnTouch();
  virtual void commitSendMsg();
  void back();
  void onBtnSelectTouch();
  void onMagicBtnTouch();
  void onViewTouch();
  void onRecordTouch();
  void onCameraBtnTouch();
  void onPickImageBtnTouch(ui::Button& cell);
  // The album picker's result.
  void assetPickerControllerDidFinishPickingAssets(const std::vector<AlbumAsset>& assets);
  // A photo from the camera: fitted to the screen, then added.
  void addCameraPhoto(const std::shared_ptr<ui::Image>& photo);
  // The picked-image preview removed the photo at `index` from the list.
  void onDelete(std::size_t index);
  // A kept recording: its file and length; refused when too short or missing.
  void keepVoiceNote(const std::string& path, double seconds);

  // SVFaceDisplayViewDelegate
  void intputFaceCodeStr(const std::string& code) override;
  void clickFaceDeleteButton() override;
  void clickFaceSendButton() override;
  // SVFDRecordViewDelegate / SVFDSendAudioViewDelegate
  void onRecordStop(const std::shared_ptr<QVAudioRecord>& recorder) override;
  void onSendAudioVieClose() override;
  // TextViewDelegate
  void textViewDidBeginEditing(ui::TextView& view) override;
  bool textView(ui::TextView& view, rt::Range range, const std::string& text) override;
  void textViewDidChangeSelection(ui::TextView& view) override;
  // AlertViewDelegate: the leave confirmation.
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 protected:
  // What the class-circle composer changes of this one.
  virtual std::size_t maxTextLength() const { return kMaxTextLength; }
  virtual std::string overlongTypingMessage() const { return "输入文本过长..."; }
  virtual std::string shortRecordingMessage() const { return "录音时间过短"; }
  virtual const char* checkboxTitle() const { return "同时发送到班级圈"; }
  virtual const char* checkboxKey() const { return kCheckboxKey; }
  // The checkbox's top below the grid, and the voice preview's top.
  virtual double checkboxBelowGrid() const { return 170; }
  virtual double voiceTop() const { return kGridTop; }
  // Leaving an empty composer: after this many seconds (0: at once).
  virtual double leaveDelay() const { return kSendDelay; }
  virtual void initModel();

  std::shared_ptr<SVFZSendMsgViewController> self();
  void initViews();
  void createEmptyBtn();
  void fillLastCell(const std::shared_ptr<ui::Image>& image);
  void layoutGrid();
  void onTextChanged();
  void slideFacePanel(bool up);
  void showMessage(const std::string& text);
  void setBusy(bool busy);
  // The JPEG data of every chosen photo, encoded on first use per send.
  const std::vector<std::string>& encodedPhotos();
  void sendMsgClass();
  // The copy's pictures are written (its JPEGs in photo order): the post
  // links them for itself.
  void onClassCopyPicturesWritten(const std::vector<std::string>& datas);
  void onClassCopyEnded();
  void sendMsg();
  void close();

  std::string checkboxKey_;  // where the destructor stores the checkbox
  bool textOnly_ = false;    // a forward of the class circle: no photos, no voice
  std::shared_ptr<ui::ScrollView> scrollViewBack_;
  std::shared_ptr<ui::TextView> frontTextView_;
  std::shared_ptr<ui::Label> bgTextView_;
  std::shared_ptr<ui::View> tableView_;
  std::shared_ptr<ui::Label> labelAddPicture_;
  std::shared_ptr<ui::View> viewTalk_;
  std::shared_ptr<ui::Button> btnCarame_;
  std::shared_ptr<ui::Button> btnAddImage_;
  std::shared_ptr<ui::Button> btnRecord_;
  std::shared_ptr<ui::Button> btnImageKey_;
  std::shared_ptr<ui::View> viewForward_;
  std::shared_ptr<ui::View> waitingView_;
  std::shared_ptr<ui::Button> btnSend_;
  std::shared_ptr<ui::Button> btnSelect_;
  std::shared_ptr<SVFaceDisPlayView> faceView_;
  std::shared_ptr<SVFDSendAudioView> audioView_;
  std::shared_ptr<ui::AlertView> alertView_;
  std::vector<std::shared_ptr<ui::Button>> arrayBtn_;
  std::shared_ptr<PickImageBrowserInputs::Photos> selectImages_ = std::make_shared<PickImageBrowserInputs::Photos>();
  std::vector<std::string> selectAudios_;
  double audioSeconds_ = 0;
  std::vector<std::string> encoded_;
  bool encodedValid_ = false;
  std::shared_ptr<SVFZSendMsgToClass> sendMsgToClass_;
  // The post's own links of the copy's pictures, until handed over.
  std::shared_ptr<SVFZImageUploadModel> postPictures_;
  std::string classContent_;
  std::string sendContent_;
  FaceCodeCaret caret_;
  bool isSending_ = false;
  bool reload_ = false;
  bool handedOver_ = false;
  bool closed_ = false;
};
