/*
 * Composes a broadcast from a title, a text, photos and receivers, and sends it. The photos are
 * kept twice: imageArray_ holds the images to upload, arrayBtn_ their grid buttons, ending with
 * the add button. sendbtn checks the fields and uploads the photos, uploadImageSuccess repeats the
 * upload until the model is complete, and sendMessage then stores a row, closes the screen and
 * leaves the transmission to callbacks that no longer need it. blo_ locks the screen once sending
 * has begun, and closed_ lets it be popped only once.
 */
#include "chat/screens/broadcast/SVMoveBrowViewController.h"

#include <algorithm>
#include <chrono>

#include "chat/manager/ChatManager.h"
#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/broadcast/BroadcastMessage.h"
#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "common/base/ControlActions.h"
#include "common/emotion/EmoticonTable.h"
#include "common/emotion/FaceCodeCaret.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/ComposerPhotoPicker.h"
#include "common/photo/JpegSizeWindow.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Screen.h"

namespace {

// The duration of each slide of the emoticon panel, up or down, so that all of them move alike.
constexpr double kFaceSlide = 0.314;

// Wall-clock time since the epoch in whole seconds; the fraction is dropped, not rounded.
int64_t broadcastNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch())
      .count();
}

}  // namespace

// Works only while a shared pointer owns the screen: called from a constructor, shared_from_this
// would throw. The delegate is therefore set in init.
std::shared_ptr<SVMoveBrowViewController> SVMoveBrowViewController::self() {
  return std::static_pointer_cast<SVMoveBrowViewController>(shared_from_this());
}

void SVMoveBrowViewController::init() {
  SVUIViewController::init();
  upload_ = SVBroadUploadImage::create();
  upload_->setDelegate(self());
}

// Fits an image inside size with its proportions kept, and never enlarges it. A 2000x1000 image in
// 320x480 has ratio 2 against 0.67, so the width decides: 320x160. A 1000x3000 one has ratio 0.33,
// so the height decides: 160x480. If scaling fails, the image comes back as it was; null stays
// null.
std::shared_ptr<ui::Image> SVMoveBrowViewController::scaleImage(const std::shared_ptr<ui::Image>& image,
                                                                ui::Size size) {
  if (!image) return nullptr;
  const ui::Size own = image->size();
  if (own == size) return image;
  ui::Size target = own;
  // One side reaching the limit is enough to compute a new size; an image smaller both ways keeps
  // its own.
  if (own.width >= size.width || own.height >= size.height) {
    if (own.width / own.height > size.width / size.height)
      target = {size.width, own.height * size.width / own.width};
    else
      target = {own.width * size.height / own.height, size.height};
  }
  auto scaled = image->scaledToSize(target);
  return scaled ? scaled : image;
}

void SVMoveBrowViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const double W = ui::Screen::mainScreen().bounds().size.width;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  auto me = self();
  setBarTitle("移动广播");
  setBarLeftTarget(me, &SVMoveBrowViewController::back, std::string("学习书桌"));
  auto send = ui::Button::buttonWithType(ui::ButtonType::Custom);
  send->setFrame({0, 0, 50, 30});
  send->setTitle("发送", ui::ControlStateNormal);
  onTouchUpInside<SVMoveBrowViewController>(send, me, &SVMoveBrowViewController::sendbtn);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(send));

  scrollView_ = ui::View::make<ui::ScrollView>({0, 64, W, H - 64});
  scrollView_->setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // Lets the page be dragged even when its content is shorter than the screen.
  scrollView_->setAlwaysBounceVertical(true);
  view()->addSubview(scrollView_);

  titleImageView_ = ui::View::make<ui::ImageView>({0, 12, W, 45});
  titleImageView_->setImage(ui::Image::named("SVPublishHomework_fabu"));
  // The text field lies inside this image view, so touches must be let through to it.
  titleImageView_->setUserInteractionEnabled(true);
  scrollView_->addSubview(titleImageView_);
  // Inset on both sides: at the full width it ran 10 points past the screen.
  titleField_ = ui::View::make<ui::TextField>({10, 0, W - 20, 45});
  titleField_->setPlaceholder("标题");
  titleField_->setBackgroundColor(ui::Color::clear());
  titleImageView_->addSubview(titleField_);

  decriImageView_ = ui::View::make<ui::ImageView>({0, 12 + 45 + 12, W, 130});
  // The 10-point edges keep their shape while the middle stretches to the taller box.
  decriImageView_->setImage(ui::Image::named("SVPublishHomework_fabu")->resizableImage({10, 10, 10, 10}));
  decriImageView_->setUserInteractionEnabled(true);
  scrollView_->addSubview(decriImageView_);
  decriTextView_ = ui::TextView::create({0, 0, W, 100});
  decriTextView_->setBackgroundColor(ui::Color::clear());
  decriTextView_->setFont(ui::Font::systemFont(14));
  decriTextView_->setDelegate(me);
  decriImageView_->addSubview(decriTextView_);
  // Serves as the text view's placeholder and lies over it; with interaction off, taps go through
  // to the text.
  decriLabel_ = ui::View::make<ui::Label>({10, 0, 150, 30});
  decriLabel_->setText("内容");
  decriLabel_->setTextColor(ui::Color::rgb255(212, 212, 215));
  decriLabel_->setFont(ui::Font::systemFont(17));
  decriLabel_->setUserInteractionEnabled(false);
  decriImageView_->addSubview(decriLabel_);
  faceButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  faceButton_->setFrame({10, 103, 24, 24});
  faceButton_->setImage(ui::Image::named("svfz_send_magic"), ui::ControlStateNormal);
  onTouchUpInside<SVMoveBrowViewController>(faceButton_, me, &SVMoveBrowViewController::faceBtn);
  decriImageView_->addSubview(faceButton_);
  cameraButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cameraButton_->setFrame({50, 103, 24, 24});
  cameraButton_->setImage(ui::Image::named("svfz_send_camera"), ui::ControlStateNormal);
  onTouchUpInside<SVMoveBrowViewController>(cameraButton_, me, &SVMoveBrowViewController::camera);
  decriImageView_->addSubview(cameraButton_);

  // The text box starts at 69, so the grid starts at 69 + 130 + 10 = 209.
  const double gridY = decriImageView_->frame().origin.y + 130 + 10;
  photoGrid_ = ui::View::make<ui::View>({0, gridY, W, 60});
  photoGrid_->setBackgroundColor(ui::Color::whiteColor());
  photoGrid_->setClipsToBounds(true);
  scrollView_->addSubview(photoGrid_);
  addPicLabel_ = ui::View::make<ui::Label>({100, 30, 100, 30});
  addPicLabel_->setText("添加相片");
  addPicLabel_->setTextColor(ui::Color::gray());
  addPicLabel_->setFont(ui::Font::systemFont(18));
  addPicLabel_->setUserInteractionEnabled(false);
  photoGrid_->addSubview(addPicLabel_);

  selectBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // A provisional place: layoutGrid moves this row whenever the grid's height changes.
  selectBtn_->setFrame({0, gridY + 60 + 10, W, 45});
  selectBtn_->setBackgroundColor(ui::Color::whiteColor());
  onTouchUpInside<SVMoveBrowViewController>(selectBtn_, me, &SVMoveBrowViewController::btnSelect);
  label_ = ui::View::make<ui::Label>({10, 0, 250, 45});
  label_->setText("发送给:");
  label_->setTextColor(ui::Color::black());
  label_->setFont(ui::Font::systemFont(17));
  label_->setUserInteractionEnabled(false);
  selectBtn_->addSubview(label_);
  auto arrow = ui::View::make<ui::ImageView>({290, 15, 15, 20});
  arrow->setImage(ui::Image::named("right_arrow.png"));
  selectBtn_->addSubview(arrow);
  scrollView_->addSubview(selectBtn_);

  // The add button must exist before the first layout. layoutGrid also reads the frames of the
  // grid, the receiver row and the scroll view, so it comes after all of them.
  createEmptyBtn();
  layoutGrid();

  // Starts just below the screen's lower edge. It belongs to the page's own view, not the scroll
  // view, so it does not move with the content, and being added last it lies in front.
  faceView_ = ui::View::make<SVFaceDisPlayView>({0, H, W, 216});
  faceView_->setDelegate(me);
  faceView_->setSendbuttonTitle("完成");
  faceView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(faceView_);
}

// Runs again on the way back from the receiver picker, which is how the new count gets into the
// label. Observers are added here and removed in viewWillDisappear, so each appearance has one
// set.
void SVMoveBrowViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (!arrayId_.empty())
    label_->setText("发送给: 已选择(" + std::to_string(arrayId_.size()) + ")");
  auto& center = rt::NotificationCenter::defaultCenter();
  std::weak_ptr<SVMoveBrowViewController> weak = self();
  center.addObserver(this, kResultNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto screen = weak.lock()) screen->clearMarkView(n);
  });
  // A label already emptied by intputFaceCodeStr needs no hiding.
  center.addObserver(this, ui::UITextViewTextDidChangeNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock(); screen && !screen->decriLabel_->text().empty())
      screen->decriLabel_->setHidden(true);
  });
  // Keyboard and emoticon panel share the bottom of the screen, so the panel slides out as the
  // keyboard comes. The animation holds the panel itself, not the screen.
  center.addObserver(this, ui::UIKeyboardWillShowNotification, nullptr, [weak](const rt::Notification&) {
    auto screen = weak.lock();
    if (!screen) return;
    auto panel = screen->faceView_;
    const double H = ui::Screen::mainScreen().bounds().size.height;
    ui::View::animateWithDuration(kFaceSlide, [panel, H] {
      ui::Rect f = panel->frame();
      panel->setFrame({f.origin.x, H, f.size.width, f.size.height});
    });
  });
}

void SVMoveBrowViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // This takes off the screen's own observers only; the one sendMessage adds is registered under
  // the stored row and stays.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Photos -------------------------------------------------------------------

void SVMoveBrowViewController::createEmptyBtn() {
  // Appends the button without showing it: layoutGrid must follow, to place it and to give the
  // former add button its index as tag.
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setBackgroundImage(ui::Image::named("SVFZfriendZone_add_normal.png"), ui::ControlStateNormal);
  button->setTag(kAddButtonTag);
  // One handler serves both roles, add button and photo. The tag is read at the moment of the tap,
  // so a button changes its role just by being retagged.
  std::weak_ptr<SVMoveBrowViewController> weak = self();
  button->addTarget(this, [weak](ui::Control& control) {
    if (auto screen = weak.lock()) screen->onPickImageBtnTouch(static_cast<ui::Button&>(control));
  }, ui::ControlEventTouchUpInside);
  arrayBtn_.push_back(button);
}

void SVMoveBrowViewController::layoutGrid() {
  // A copy, because removing a subview changes the list being walked.
  const auto shown = photoGrid_->subviews();
  for (const auto& sub : shown)
    if (sub != addPicLabel_) sub->removeFromSuperview();
  for (std::size_t i = 0; i < arrayBtn_.size(); ++i) {
    auto& button = arrayBtn_[i];
    // Four to a row: button 5 is in column 1 of row 1, at x 92, y 108.
    button->setFrame({16 + 76.0 * static_cast<double>(i % 4), 16 + 92.0 * static_cast<double>(i / 4), 60, 60});
    // The last button is skipped and so keeps kAddButtonTag.
    if (i + 1 < arrayBtn_.size()) button->setTag(static_cast<long>(i));
    photoGrid_->addSubview(button);
  }
  // The buttons were just added above the label and would cover it.
  photoGrid_->bringSubviewToFront(addPicLabel_);
  const std::size_t n = arrayBtn_.size();
  // Rows are rounded up: 5 buttons make 2 rows, 184 high. From nine on the height stays at three
  // rows, 276.
  const double height = n >= 9 ? 276 : 92.0 * static_cast<double>((n + 3) / 4);
  ui::Rect grid = photoGrid_->frame();
  photoGrid_->setFrame({grid.origin.x, grid.origin.y, grid.size.width, height});
  ui::Rect row = selectBtn_->frame();
  // With the grid at 209 and one row of 92, the receiver row lands at 311 and the content ends at
  // 366.
  selectBtn_->setFrame({row.origin.x, grid.origin.y + height + 10, row.size.width, row.size.height});
  scrollView_->setContentSize({scrollView_->frame().size.width, selectBtn_->frame().origin.y + 45 + 10});
  // The hint shows only while the add button stands alone and no image is held.
  addPicLabel_->setHidden(arrayBtn_.size() > 1 || !imageArray_->empty());
}

void SVMoveBrowViewController::addPhoto(const std::shared_ptr<ui::Image>& photo) {
  // A missing photo, or one beyond the limit, is dropped without a message; callers that want to
  // tell the user check first.
  if (!photo || static_cast<int>(imageArray_->size()) >= kMaxPhotos) return;
  auto fitted = scaleImage(photo, ui::Screen::mainScreen().bounds().size);
  imageArray_->push_back(fitted);
  // The add button becomes the photo's button. This has to happen before createEmptyBtn, after
  // which back() is the new add button.
  arrayBtn_.back()->setBackgroundImage(fitted, ui::ControlStateNormal);
  createEmptyBtn();
  layoutGrid();
  decriTextView_->resignFirstResponder();
}

void SVMoveBrowViewController::onDelete(std::size_t index) {
  // Refuses the add button as well as indexes out of range: with two photos there are three
  // buttons, and only 0 and 1 pass.
  if (index + 1 >= arrayBtn_.size()) return;
  arrayBtn_[index]->removeFromSuperview();
  arrayBtn_.erase(arrayBtn_.begin() + static_cast<long>(index));
  // Closes the gap and numbers the tags from 0 again, so later taps carry the right index.
  layoutGrid();
}

// Still pictures always pass; a video passes from exactly kMinVideoSeconds up.
bool SVMoveBrowViewController::admitsAsset(const AlbumAsset& asset) {
  return !asset.isVideo || asset.duration >= kMinVideoSeconds;
}

void SVMoveBrowViewController::onPickImageBtnTouch(ui::Button& button) {
  std::weak_ptr<SVMoveBrowViewController> weak = self();
  if (button.tag() == kAddButtonTag) {
    if (static_cast<int>(imageArray_->size()) == kMaxPhotos) {
      showMessage("最多选择" + std::to_string(kMaxPhotos) + "张图片");
      return;
    }
    ComposerPhotoPicker::presentAlbumPicker(
        *this, static_cast<int>(imageArray_->size()), kMaxPhotos,
        &SVMoveBrowViewController::admitsAsset, [weak](const std::vector<AlbumAsset>& assets) {
          if (auto screen = weak.lock())
            screen->assetPickerControllerDidFinishPickingAssets(assets);
        });
    return;
  }
  // A negative tag would become a huge index in the cast below.
  if (button.tag() < 0) return;
  // The browser gets the list itself, not a copy, and reports a deletion by index to onDelete,
  // which takes the button away.
  ComposerPhotoPicker::pushBrowser(*this, imageArray_, static_cast<std::size_t>(button.tag()),
                                   [weak](std::size_t index) {
                                     if (auto screen = weak.lock()) screen->onDelete(index);
                                   });
}

// Works in two stages: the thumbnails go into the grid at once, the full images reach imageArray_
// later from the background.
void SVMoveBrowViewController::assetPickerControllerDidFinishPickingAssets(const std::vector<AlbumAsset>& assets) {
  if (assets.empty()) return;
  for (const auto& asset : assets) {
    auto thumbnail = asset.thumbnail();
    if (!thumbnail) continue;
    arrayBtn_.back()->setBackgroundImage(thumbnail, ui::ControlStateNormal);
    createEmptyBtn();
  }
  layoutGrid();
  // Needed beside layoutGrid: the images are not in imageArray_ yet, so if no thumbnail could be
  // made either, the hint would still show.
  addPicLabel_->setHidden(true);
  auto add = arrayBtn_.back();
  // Disabled while images are on their way, because the limit is checked against imageArray_,
  // which is still short of them.
  add->setEnabled(false);
  // Decoding is slow: off the main thread; the list itself is only touched on
  // the main queue, so the photos keep the picking order.
  std::weak_ptr<SVMoveBrowViewController> weak = self();
  rt::globalQueue()->async([weak, assets, add] {
    for (const auto& asset : assets) {
      auto image = asset.fullScreenImage();
      if (!image) continue;
      rt::mainQueue()->async([weak, image] {
        if (auto screen = weak.lock()) screen->imageArray_->push_back(image);
      });
    }
    // Queued after the images on the same serial queue, so the button comes back only when they
    // are all in the list. It is held strongly, so this works even if the screen is gone.
    rt::mainQueue()->async([add] { add->setEnabled(true); });
  });
}

void SVMoveBrowViewController::camera() {
  // Asked before the camera opens, so that no one takes a photo that addPhoto would then drop.
  if (static_cast<int>(imageArray_->size()) >= kMaxPhotos) {
    showMessage("图片选择已超过上限");
    return;
  }
  if (!camera::CaptureSession::cameraAvailable()) {
    showMessage("摄像头不可用");
    return;
  }
  // The system picker on the camera source: the user's answer comes back on
  // the main queue (nothing when cancelled).
  std::weak_ptr<SVMoveBrowViewController> weak = self();
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& photo) {
    auto screen = weak.lock();
    if (screen && photo) screen->addPhoto(photo);
  });
}

void SVMoveBrowViewController::showMessage(const std::string& text) {
  SVFDNoteView::showMsgInView(view(), text, {view()->bounds().size.width / 2, 220});
}

// --- Emoticons ----------------------------------------------------------------

void SVMoveBrowViewController::faceBtn() {
  // Emoticons go into the text, not the title, so the panel stays down while the title is being
  // edited.
  if (titleField_->isEditing()) return;
  decriTextView_->resignFirstResponder();
  auto panel = faceView_;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  ui::View::animateWithDuration(kFaceSlide, [panel, H] {
    // The panel rises by its own height: 216 on a 568-point screen puts it at y 352.
    ui::Rect f = panel->frame();
    panel->setFrame({f.origin.x, H - f.size.height, f.size.width, f.size.height});
  });
}

// Despite its name it sends nothing: the panel's button, titled "完成" here, only slides the panel
// out.
void SVMoveBrowViewController::clickFaceSendButton() {
  auto panel = faceView_;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  ui::View::animateWithDuration(kFaceSlide, [panel, H] {
    ui::Rect f = panel->frame();
    panel->setFrame({f.origin.x, H, f.size.width, f.size.height});
  });
}

// The code goes in through caret_, which follows the position through the text view callbacks
// below, since the text view gives up editing when the panel opens.
void SVMoveBrowViewController::intputFaceCodeStr(const std::string& code) {
  if (!decriLabel_->text().empty()) decriLabel_->setText("");
  caret_.insert(*decriTextView_, code);
}

void SVMoveBrowViewController::clickFaceDeleteButton() {
  decriTextView_->setText(EmoticonTable::deleteBackward(decriTextView_->text()));
}

void SVMoveBrowViewController::textViewDidBeginEditing(ui::TextView& view) {
  caret_.didBeginEditing(view);
}

// Notes the range before the edit is applied, and lets every edit through.
bool SVMoveBrowViewController::textView(ui::TextView&, rt::Range range, const std::string&) {
  caret_.willChangeText(range);
  return true;
}

void SVMoveBrowViewController::textViewDidChangeSelection(ui::TextView& view) {
  caret_.didChangeSelection(view);
}

// --- Receivers ----------------------------------------------------------------

void SVMoveBrowViewController::btnSelect() {
  // The picker is made by name and reached through its inputs type alone. If it can't be made or
  // does not take these inputs, the tap does nothing.
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen);
  auto* inputs = dynamic_cast<ContactPickerInputs*>(picker.get());
  auto navigation = navigationController();
  if (!inputs || !navigation) return;
  inputs->type = 8;
  std::weak_ptr<SVMoveBrowViewController> weak = self();
  inputs->resendBlock = [weak](int kind, const std::vector<std::string>& ids) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->sendType_ = kind;
    // A new choice replaces the earlier one instead of adding to it.
    screen->arrayId_.clear();
    for (const auto& id : ids) {
      // stoll throws on text that is no number or too large. Such an id is kept as 0, so arrayId_
      // has as many entries, in the same order, as the picker returned.
      try {
        screen->arrayId_.push_back(std::stoll(id));
      } catch (const std::exception&) {
        screen->arrayId_.push_back(0);
      }
    }
    // Returns to this screen however many the picker has put on top. The ids must be in place by
    // now, as viewWillAppear counts them.
    if (auto stack = screen->navigationController()) stack->popToViewController(screen, true);
  };
  navigation->pushViewController(picker, true);
}

// --- Sending ------------------------------------------------------------------

void SVMoveBrowViewController::back() {
  // Once sending has begun the back button is dead; the screen then closes through sendMessage or
  // the failure alert.
  if (blo_) return;
  if (!imageArray_->empty() && !titleField_->text().empty() && !decriTextView_->text().empty()) {
    abandonAlert_ = ui::AlertView::create("提示", "确定要放弃发送吗?", self(), "否", {"是"});
    abandonAlert_->show();
    return;
  }
  closeOnce();
}

// Several paths end here: back, both alerts, sendMessage and a result notification. Without the
// flag a second call could pop the screen beneath this one.
void SVMoveBrowViewController::closeOnce() {
  if (closed_) return;
  closed_ = true;
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMoveBrowViewController::sendbtn() {
  // Title, text and at least one receiver are required; photos are optional. The check comes
  // before the lock, so a refused attempt leaves the screen usable.
  if (titleField_->text().empty() || decriTextView_->text().empty() || arrayId_.empty()) {
    ui::AlertView::create("提示", kEmptyFieldsMessage, nullptr, "确定")->show();
    return;
  }
  // A second tap during sending is ignored.
  if (blo_) return;
  blo_ = true;
  showWaitingWithTitle("发送中...", markView(), true);
  isUploadImage_ = true;
  // With no photos there is nothing to upload, and the broadcast goes out with imgModel_ unset.
  if (imageArray_->empty()) {
    sendMessage();
    return;
  }
  std::vector<std::string> datas;
  std::vector<std::string> exts;
  // Both lists grow together, so the entries at one index describe the same photo.
  for (const auto& photo : *imageArray_) {
    datas.push_back(JpegSizeWindow::getImageData(*photo, 1.0, 0.0));
    exts.push_back("jpg");
  }
  imgModel_ = SVDownImageModel::ImageUploadWithData(datas, exts);
  imgModel_->toUserId = arrayId_;
  upload_->uploadImg(imgModel_);
}

// Records the address just received, then either sends or hands the same model back for what is
// still to be uploaded. The message can't go earlier, because it carries the pictures' addresses.
void SVMoveBrowViewController::uploadImageSuccess(const std::string& address, const std::string& userData) {
  if (!imgModel_) return;
  imgModel_->setNetUrl(address, userData);
  if (imgModel_->isComplete())
    sendMessage();
  else
    upload_->uploadImg(imgModel_);
}

void SVMoveBrowViewController::uploadImageFail(const std::string& name, const rt::Status& error) {
  rt::Log::warn("broadcast composer: photo {} not uploaded: {} {} {}", name, error.domain(), error.code(),
                error.message());
  // blo_ stays set, so the alert's two buttons are the ways on: upload again or close.
  failAlert_ = ui::AlertView::create("提示", "发送失败!", self(), "取消", {"重发"});
  failAlert_->show();
}

// The alerts are told apart by address, which is why both are kept as members. Button 0 is the
// cancel button, 1 the other: "是" closes and "否" stays, while "重发" repeats the upload with the
// same model, including the addresses recorded so far, and "取消" closes.
void SVMoveBrowViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  if (&alert == abandonAlert_.get()) {
    if (buttonIndex == 1) closeOnce();
  } else if (&alert == failAlert_.get()) {
    if (buttonIndex == 1 && imgModel_)
      upload_->uploadImg(imgModel_);
    else if (buttonIndex == 0)
      closeOnce();
  }
}

// Runs straight from sendbtn when there are no photos, else after the last upload. It reads the
// fields once, before closeOnce takes the screen away.
void SVMoveBrowViewController::sendMessage() {
  sendMessageArray_.clear();
  sendMessageArray_.reserve(arrayId_.size());
  BroadcastMessage broadcast;
  broadcast.title = titleField_->text();
  broadcast.text = decriTextView_->text();
  broadcast.receivers = arrayId_;
  broadcast.sendType = sendType_;
  broadcast.pictures = imgModel_;
  broadcast.senderId = static_cast<int32_t>(
      std::strtoll(CurrentUser::currentUserId().value_or("0").c_str(), nullptr, 10));
  broadcast.senderName = UserSession::currentUserName();
  broadcast.createTime = broadcastNow();
  // The row comes first, because the message is built from it.
  auto row = broadcast.storedRow();
  sentRow_ = row;
  auto model = broadcast.message(*row);
  // A single message is made for all receivers; their ids travel inside it.
  sendMessageArray_.push_back(model);
  // The row is stored first, so the message carries its id; the screen goes
  // before either ends, and the result is recorded on the stored row.
  auto manager = chat::ChatManager::current();
  if (!manager) {
    closeOnce();
    return;
  }
  constexpr int32_t peer = BroadcastMessage::kBroadcastPeer;
  // The callback captures the row and the message but not the screen, which has normally been
  // popped by the time it runs.
  manager->storeOwnMessage(row, peer, peer, [row, model](const chat::ChatResult& stored) {
    if (!stored.ok) {
      rt::Log::warn("broadcast composer: the broadcast was not stored, so it is not sent");
      return;
    }
    model->uniqueID = static_cast<uint64_t>(row->autoID);
    // Added before the message is sent, so that a quick answer is not missed. The row is the
    // observer's key, and the closure's hold on it keeps that key valid until the observer is
    // removed.
    rt::NotificationCenter::defaultCenter().addObserver(
        row.get(), kResultNotification, nullptr, [row](const rt::Notification& n) {
          rt::NotificationCenter::defaultCenter().removeObserver(row.get());
          // Only a row still at status 3 takes the result; one that has moved on is left as it is.
          if (row->msgSendStatus != 3) return;
          // value() may be asked only of an object, hence the check first. A missing "hasSuccess"
          // reads as empty and counts as failure.
          const bool ok = n.userInfo.is_object() && n.userInfo.value("hasSuccess", "") == "1";
          row->msgSendStatus = ok ? 1 : 2;
          if (auto manager = chat::ChatManager::current())
            manager->setMessageSendStatus(row->sessionID, row->autoID, row->msgSendStatus);
        });
    SVChatMessageCenter::sharedInstance()->sendChatMessage(model);
  });
  closeOnce();
}

// Reached only while the screen still observes: closeOnce removes that observer, so after
// sendMessage has closed the screen, the row's own observer alone handles the result.
void SVMoveBrowViewController::clearMarkView(const rt::Notification& notification) {
  const bool ok = notification.userInfo.is_object() && notification.userInfo.value("hasSuccess", "") == "1";
  showErrorWithTitle(ok ? "发送成功" : "发送失败", markView(), true);
  closeOnce();
}
