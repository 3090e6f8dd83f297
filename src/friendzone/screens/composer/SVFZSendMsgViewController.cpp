/*
 * Runs the friend-zone post composer: text with emoticons plus photos, one voice note or a
 * forwarded item. The views are built first and then filled by initModel, which already needs
 * them. Photos live in two lists kept in step: selectImages_ holds the pictures, arrayBtn_ one
 * cell per picture plus a trailing add cell. A tap on send leads, after a delay, to commitSendMsg,
 * which calls sendMsg directly or runs the class copy first and posts when its end is notified.
 * isSending_ blocks a commit during decoding or copying, while handedOver_ and closed_ make
 * posting and leaving happen once. Main thread, except for photo decoding and encoding.
 */
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/base/ControlActions.h"
#include "common/emotion/EmoticonTable.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/ComposerPhotoPicker.h"
#include "common/photo/JpegSizeWindow.h"
#include "friendzone/crosspost/SVFZSendMsgToClass.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/screens/attach/SVFZResourceView.h"
#include "friendzone/screens/composer/ComposedPost.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kFaceSlide = 0.314;
// The pitch of 80 is the cell's 60 plus the inset of 10 on both sides, so the four columns start
// at 10, 90, 170 and 250.
constexpr double kCellSide = 60;
constexpr double kCellPitch = 80;
constexpr double kCellInset = 10;

}  // namespace

// Relies on shared_from_this, so the screen must already be owned by a shared_ptr: it cannot be
// called from the constructor or the destructor.
std::shared_ptr<SVFZSendMsgViewController> SVFZSendMsgViewController::self() {
  return std::static_pointer_cast<SVFZSendMsgViewController>(shared_from_this());
}

// The checkbox choice is stored here, so it is remembered whichever way the screen goes. It uses
// the saved checkboxKey_, because a call to the virtual checkboxKey() from this destructor would
// no longer reach a subclass's override.
SVFZSendMsgViewController::~SVFZSendMsgViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  rt::cancelPreviousPerformRequests(this);
  if (faceView_) faceView_->removeFromSuperview();
  if (audioView_) audioView_->stop();
  if (btnSelect_) rt::UserDefaults::standard().setObject(checkboxKey_, rt::Json(btnSelect_->isSelected()));
  // Links made for a post that was never handed over.
  if (postPictures_) postPictures_->clear();
}

// Rounds up to full rows of four and stays at three rows from nine cells on. Five cells give (5 +
// 3) / 4 = 2 rows, so 160; the ten cells of a full grid (nine photos and the add cell) give 240.
double SVFZSendMsgViewController::gridHeight(std::size_t cells) {
  if (cells >= 9) return 3 * kCellPitch;
  return static_cast<double>((cells + 3) / 4) * kCellPitch;
}

// Fits a picture into maxSize with its proportions kept and never enlarges it. A 4000 x 3000 photo
// in 400 x 800 is the wider shape (1.33 against 0.5), so the width decides and it becomes 400 x
// 300. If scaling yields nothing, the unscaled picture is returned, so the result is null only for
// a null input.
std::shared_ptr<ui::Image> SVFZSendMsgViewController::scaleImage(const std::shared_ptr<ui::Image>& image,
                                                                 ui::Size maxSize) {
  if (!image) return nullptr;
  const ui::Size own = image->size();
  if (own == maxSize) return image;
  if (own.width < maxSize.width && own.height < maxSize.height) return image;
  ui::Size target;
  if (own.width / own.height > maxSize.width / maxSize.height)
    target = {maxSize.width, own.height * maxSize.width / own.width};
  else
    target = {own.width * maxSize.height / own.height, maxSize.height};
  auto scaled = image->scaledToSize(target);
  return scaled ? scaled : image;
}

// --- Loading ------------------------------------------------------------------

void SVFZSendMsgViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = self();
  std::weak_ptr<SVFZSendMsgViewController> weak = me;
  auto& center = rt::NotificationCenter::defaultCenter();
  // Failure and success share one handler: the friend-zone post goes out after the class copy has
  // ended, however that copy fared.
  for (const char* name : {SVFZSendMsgToClass::kFailedNotification, SVFZSendMsgToClass::kSucceededNotification})
    center.addObserver(this, name, nullptr, [weak](const rt::Notification&) {
      if (auto screen = weak.lock()) screen->onClassCopyEnded();
    });
  initViews();
  // Registered after initViews, since the observer is tied to frontTextView_, which does not exist
  // before.
  center.addObserver(this, ui::UITextViewTextDidChangeNotification, frontTextView_.get(),
                     [weak](const rt::Notification&) {
                       if (auto screen = weak.lock()) screen->onTextChanged();
                     });
  initModel();
}

void SVFZSendMsgViewController::initViews() {
  auto me = self();
  std::weak_ptr<SVFZSendMsgViewController> weak = me;
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double W = screen.width;
  view()->setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  // When the keyboard comes up the face panel goes down, as both use the bottom of the screen.
  rt::NotificationCenter::defaultCenter().addObserver(this, ui::UIKeyboardWillShowNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto s = weak.lock()) s->slideFacePanel(false);
                                                      });

  scrollViewBack_ = ui::View::make<ui::ScrollView>({0, 64, W, screen.height - 64});
  scrollViewBack_->setAlwaysBounceVertical(true);
  view()->addSubview(scrollViewBack_);
  // Lies under the other controls because it is added first; it catches the taps that miss them
  // and puts the keyboard and the face panel away.
  auto background = ui::Button::buttonWithType(ui::ButtonType::Custom);
  background->setFrame({0, 0, W, screen.height + 20});
  onTouchUpInside<SVFZSendMsgViewController>(background, me, &SVFZSendMsgViewController::onViewTouch);
  scrollViewBack_->addSubview(background);

  frontTextView_ = ui::TextView::create({10, 10, W - 20, 100});
  frontTextView_->setFont(ui::Font::systemFont(15));
  frontTextView_->setBackgroundColor(ui::Color::whiteColor());
  frontTextView_->setText(shareContent);
  frontTextView_->setDelegate(me);
  scrollViewBack_->addSubview(frontTextView_);
  // The placeholder is a label lying over the text view. It takes no touches, so a tap on it still
  // reaches the text view; onTextChanged shows it only while the text is empty.
  bgTextView_ = ui::View::make<ui::Label>({15, 14, W - 30, 20});
  bgTextView_->setText("说点什么吧...");
  bgTextView_->setTextColor(ui::Color::rgb255(180, 180, 180));
  bgTextView_->setFont(ui::Font::systemFont(15));
  bgTextView_->setUserInteractionEnabled(false);
  scrollViewBack_->addSubview(bgTextView_);

  viewTalk_ = ui::View::make<ui::View>({10, 112, W - 20, 40});
  viewTalk_->setBackgroundColor(ui::Color::whiteColor());
  viewTalk_->layer().setCornerRadius(2);
  scrollViewBack_->addSubview(viewTalk_);
  auto tool = [&](double x, const char* image, void (SVFZSendMsgViewController::*action)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, 6, 28, 28});
    button->setImage(ui::Image::named(image), ui::ControlStateNormal);
    onTouchUpInside<SVFZSendMsgViewController>(button, me, action);
    viewTalk_->addSubview(button);
    return button;
  };
  btnImageKey_ = tool(10, "svfz_send_magic", &SVFZSendMsgViewController::onMagicBtnTouch);
  btnCarame_ = tool(50, "svfz_send_camera", &SVFZSendMsgViewController::onCameraBtnTouch);
  btnRecord_ = tool(90, "svfz_send_record", &SVFZSendMsgViewController::onRecordTouch);
  btnAddImage_ = ui::Button::buttonWithType(ui::ButtonType::Custom);  // the grid's add cell does its job

  tableView_ = ui::View::make<ui::View>({10, kGridTop, W - 20, kCellPitch});
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->layer().setCornerRadius(2);
  tableView_->setClipsToBounds(true);
  scrollViewBack_->addSubview(tableView_);
  labelAddPicture_ = ui::View::make<ui::Label>({90, 30, 120, 20});
  labelAddPicture_->setText("添加图片");
  labelAddPicture_->setTextColor(ui::Color::gray());
  labelAddPicture_->setFont(ui::Font::systemFont(15));
  labelAddPicture_->setUserInteractionEnabled(false);

  viewForward_ = ui::View::make<ui::View>({0, kGridTop, W, 80});
  viewForward_->setHidden(true);
  scrollViewBack_->addSubview(viewForward_);

  frontTextView_->becomeFirstResponder();
  // The add cell has to exist before initModel runs: fillLastCell works on arrayBtn_.back(), which
  // needs a list that is not empty.
  createEmptyBtn();

  // Starts with its top at the lower screen edge, the position slideFacePanel takes as "already
  // down".
  faceView_ = ui::View::make<SVFaceDisPlayView>({0, screen.height, W, 216});
  faceView_->setBackgroundColor(ui::Color::whiteColor());
  faceView_->setDelegate(me);
  faceView_->setSendbuttonTitle("完成");
  view()->addSubview(faceView_);

  // hiddenBtnSelect is read only here, so it must be set before the view loads. Without the
  // checkbox btnSelect_ stays null, which is why its users test it first, and commitSendMsg then
  // posts without a class copy.
  if (!hiddenBtnSelect) {
    btnSelect_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btnSelect_->setFrame({10, 240, W - 20, 30});
    checkboxKey_ = checkboxKey();
    btnSelect_->setTitle(checkboxTitle(), ui::ControlStateNormal);
    btnSelect_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    btnSelect_->titleLabel()->setFont(ui::Font::systemFont(13));
    btnSelect_->setImage(ui::Image::named("share_check_box@2x"), ui::ControlStateNormal);
    btnSelect_->setImage(ui::Image::named("share_checked_box@2x"), ui::ControlStateSelected);
    btnSelect_->setImageEdgeInsets({0, 0, 0, 100});
    // The stored value may be a boolean or a number. A missing value or one of another type leaves
    // the box unticked.
    const rt::Json stored = rt::UserDefaults::standard().objectForKey(checkboxKey_);
    btnSelect_->setSelected((stored.is_boolean() && stored.get<bool>()) ||
                            (stored.is_number() && stored.get<double>() != 0));
    onTouchUpInside<SVFZSendMsgViewController>(btnSelect_, me, &SVFZSendMsgViewController::onBtnSelectTouch);
    scrollViewBack_->addSubview(btnSelect_);
  }
  scrollViewBack_->setContentSize({W, screen.height + 20});
  scrollViewBack_->setContentOffset({0, 0});

  waitingView_ = ui::View::make<ui::View>({W / 2 - 40, screen.height / 2 - 40, 80, 80});
  waitingView_->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.6));
  waitingView_->layer().setCornerRadius(5);
  auto activity = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  activity->setFrame({20, 20, 40, 40});
  activity->startAnimating();
  waitingView_->addSubview(activity);
  waitingView_->setHidden(true);
  view()->addSubview(waitingView_);

  setBarTitle(kTitle);
  setBarLeftTarget(me, &SVFZSendMsgViewController::back);
  btnSend_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  btnSend_->setFrame({0, 0, 50, 30});
  btnSend_->setTitle("发送", ui::ControlStateNormal);
  // A custom button's title is white by default, which the light bar hid.
  btnSend_->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  btnSend_->setTitleColor(ui::Color::lightGray(), ui::ControlStateDisabled);
  onTouchUpInside<SVFZSendMsgViewController>(btnSend_, me, &SVFZSendMsgViewController::onSendBtnTouch);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(btnSend_));
  // Brings the placeholder and the length limit in line with a text preset through shareContent.
  onTextChanged();
}

// A forward takes the early return: grid, camera and recorder are hidden, a shareImage is ignored,
// and the checkbox is placed below the forwarded block, since layoutGrid is not called to place
// it. A block 100 high puts the checkbox at kGridTop + 115.
void SVFZSendMsgViewController::initModel() {
  if (forwardModel) {
    btnCarame_->setHidden(true);
    btnAddImage_->setHidden(true);
    btnRecord_->setHidden(true);
    tableView_->setHidden(true);
    bgTextView_->setText("这一刻的想法 ...");
    const double width = view()->bounds().size.width - 15;
    auto block = ui::View::make<SVFZResourceView>(
        {15, 5, width, SVFZResourceView::getHeightForModel(forwardModel, 300)});
    block->setModel(forwardModel);
    block->setUserInteractionEnabled(false);
    block->setBackgroundColor(ui::Color::clear());
    viewForward_->addSubview(block);
    viewForward_->setHidden(false);
    if (btnSelect_) {
      ui::Rect f = btnSelect_->frame();
      btnSelect_->setFrame({f.origin.x, kGridTop + block->frame().size.height + 15, f.size.width, f.size.height});
    }
    return;
  }
  if (shareImage) {
    // The three steps belong together: the picture joins the list, the former add cell shows it,
    // and a new add cell follows. One picture thus goes with two cells, the relation the other
    // photo methods count on.
    selectImages_->push_back(shareImage);
    fillLastCell(shareImage);
    createEmptyBtn();
  }
  layoutGrid();
}

void SVFZSendMsgViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // onDelete only marks the grid as outdated while the photo browser is in front; the cells are
  // placed and numbered anew on the way back.
  if (reload_) {
    reload_ = false;
    layoutGrid();
  }
  // A post carries either photos or a voice note, so the recorder is offered only without photos.
  // This line also brings the button back after the last photo was deleted in the browser.
  btnRecord_->setHidden(forwardModel != nullptr || textOnly_ || !selectImages_->empty());
}

void SVFZSendMsgViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // From here on an answer to the "give up" alert no longer reaches this screen.
  if (alertView_) alertView_->setDelegate(nullptr);
}

// --- Text and faces ----------------------------------------------------------

void SVFZSendMsgViewController::onTextChanged() {
  const std::string text = frontTextView_->text();
  bgTextView_->setHidden(!text.empty());
  // The limit counts UTF-16 units, so a character outside the basic plane, as many emoji are,
  // counts as two.
  std::u16string units = rt::toUtf16(text);
  if (units.size() > maxTextLength()) {
    showMessage(overlongTypingMessage());
    // With a limit of 1000, a high surrogate in unit 999 lowers keep to 999: the whole character
    // is dropped instead of leaving half of it at the end.
    std::size_t keep = maxTextLength();
    // Never split a surrogate pair.
    if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
    units.resize(keep);
    frontTextView_->setText(rt::fromUtf16(units));
  }
}

void SVFZSendMsgViewController::textViewDidBeginEditing(ui::TextView& view) {
  caret_.didBeginEditing(view);
}

bool SVFZSendMsgViewController::textView(ui::TextView&, rt::Range range, const std::string&) {
  // Every edit is let through; caret_ only notes the range about to change. The length is cut
  // afterwards, in onTextChanged.
  caret_.willChangeText(range);
  return true;
}

void SVFZSendMsgViewController::textViewDidChangeSelection(ui::TextView& view) {
  caret_.didChangeSelection(view);
}

void SVFZSendMsgViewController::intputFaceCodeStr(const std::string& code) {
  bgTextView_->setHidden(true);
  caret_.insert(*frontTextView_, code);
}

void SVFZSendMsgViewController::clickFaceDeleteButton() {
  // Deletes from the end of the text: the whole text is passed and caret_ is not consulted. The
  // placeholder is updated here as well, as it comes back when the last character goes.
  frontTextView_->setText(EmoticonTable::deleteBackward(frontTextView_->text()));
  bgTextView_->setHidden(!frontTextView_->text().empty());
}

// The panel's button is titled "完成" and only closes the panel; nothing is sent from here.
void SVFZSendMsgViewController::clickFaceSendButton() { slideFacePanel(false); }

void SVFZSendMsgViewController::onMagicBtnTouch() {
  frontTextView_->resignFirstResponder();
  slideFacePanel(true);
}

void SVFZSendMsgViewController::onViewTouch() {
  slideFacePanel(false);
  frontTextView_->resignFirstResponder();
}

// Moves the panel between two positions: on a screen 667 high, the 216 high panel stands at 451
// when up and at 667 when down. A panel that is already down is left alone, so the frequent calls
// with false start no needless animation. The animation holds the panel itself and does not depend
// on the screen.
void SVFZSendMsgViewController::slideFacePanel(bool up) {
  auto panel = faceView_;
  if (!panel) return;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  const ui::Rect f = panel->frame();
  if (!up && f.origin.y >= H) return;
  ui::View::animateWithDuration(kFaceSlide, [panel, f, H, up] {
    panel->setFrame({f.origin.x, up ? H - f.size.height : H, f.size.width, f.size.height});
  });
}

void SVFZSendMsgViewController::showMessage(const std::string& text) {
  const ui::Size size = view()->bounds().size;
  // While the text is being edited the message sits at a fixed 220, clear of the keyboard;
  // otherwise at three quarters of the height.
  const double y = frontTextView_ && frontTextView_->isFirstResponder() ? 220 : size.height * 3 / 4;
  SVFDNoteView::showMsgInView(view(), text, {size.width / 2, y});
}

// --- Photos -------------------------------------------------------------------

void SVFZSendMsgViewController::createEmptyBtn() {
  auto cell = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cell->setBackgroundImage(ui::Image::named("SVFZfriendZone_add_normal.png"), ui::ControlStateNormal);
  cell->setTag(kAddCellTag);
  // One handler serves add cells and photo cells: the tag is read at the time of the tap, so a
  // cell can change its role without a new target. The weak pointer avoids a cycle, as the screen
  // owns the cell and the cell its handler.
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  cell->addTarget(this, [weak](ui::Control& control) {
    if (auto screen = weak.lock()) screen->onPickImageBtnTouch(static_cast<ui::Button&>(control));
  }, ui::ControlEventTouchUpInside);
  arrayBtn_.push_back(cell);
}

// Turns the add cell into a photo cell. The caller must append a new add cell with createEmptyBtn,
// or the grid has no way to add more and the cell count no longer fits the photo count.
void SVFZSendMsgViewController::fillLastCell(const std::shared_ptr<ui::Image>& image) {
  arrayBtn_.back()->setBackgroundImage(image, ui::ControlStateNormal);
  arrayBtn_.back()->setTag(static_cast<long>(arrayBtn_.size() - 1));
}

void SVFZSendMsgViewController::layoutGrid() {
  // A copy of the list, because removing a subview changes the list it came from.
  const auto shown = tableView_->subviews();
  for (const auto& sub : shown) sub->removeFromSuperview();
  tableView_->addSubview(labelAddPicture_);
  for (std::size_t i = 0; i < arrayBtn_.size(); ++i) {
    auto& cell = arrayBtn_[i];
    // Cell 5 falls in column 5 % 4 = 1 and row 5 / 4 = 1, so at 90, 90.
    cell->setFrame({static_cast<double>(i % 4) * kCellPitch + kCellInset,
                    static_cast<double>(i / 4) * kCellPitch + kCellInset, kCellSide, kCellSide});
    // Tags are renewed on every layout because a deletion shifts the cells behind it; the browser
    // is opened at the index found in the tag.
    cell->setTag(i + 1 < arrayBtn_.size() ? static_cast<long>(i) : kAddCellTag);
    tableView_->addSubview(cell);
  }
  tableView_->bringSubviewToFront(labelAddPicture_);
  const double height = gridHeight(arrayBtn_.size());
  const ui::Rect grid = tableView_->frame();
  tableView_->setFrame({grid.origin.x, grid.origin.y, grid.size.width, height});
  // The checkbox moves with the grid. Five cells make it 160 high, so an offset of 220, as
  // SVCZSendMsgViewController gives, puts the checkbox at 380.
  if (btnSelect_) {
    const ui::Rect f = btnSelect_->frame();
    btnSelect_->setFrame({f.origin.x, height + checkboxBelowGrid(), f.size.width, f.size.height});
  }
  labelAddPicture_->setHidden(!selectImages_->empty());
}

void SVFZSendMsgViewController::onPickImageBtnTouch(ui::Button& cell) {
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  if (cell.tag() == kAddCellTag) {
    // The add cell remains when the grid is full, so the limit is enforced at the tap.
    if (static_cast<int>(selectImages_->size()) >= kMaxPhotos) {
      showMessage("最多选择" + std::to_string(kMaxPhotos) + "张图片");
      return;
    }
    ComposerPhotoPicker::presentAlbumPicker(
        *this, static_cast<int>(selectImages_->size()), kMaxPhotos,
        [](const AlbumAsset& asset) { return !asset.isVideo; },
        [weak](const std::vector<AlbumAsset>& assets) {
          if (auto screen = weak.lock())
            screen->assetPickerControllerDidFinishPickingAssets(assets);
        });
    return;
  }
  frontTextView_->resignFirstResponder();
  if (cell.tag() < 0) return;
  // The browser shares the photo list itself rather than a copy. The onDelete callback removes the
  // matching cell and does not touch the list.
  ComposerPhotoPicker::pushBrowser(*this, selectImages_, static_cast<std::size_t>(cell.tag()),
                                   [weak](std::size_t index) {
                                     if (auto screen = weak.lock()) screen->onDelete(index);
                                   });
}

void SVFZSendMsgViewController::assetPickerControllerDidFinishPickingAssets(const std::vector<AlbumAsset>& assets) {
  if (assets.empty()) return;
  for (const auto& asset : assets) {
    // Counts cells, not photos: more than kMaxPhotos cells means that every photo place is taken
    // and the last cell is the add cell. Thumbnails appear at once, while selectImages_ is filled
    // only after decoding.
    if (static_cast<int>(arrayBtn_.size()) > kMaxPhotos) break;
    arrayBtn_.back()->setBackgroundImage(asset.thumbnail(), ui::ControlStateNormal);
    createEmptyBtn();
  }
  layoutGrid();
  labelAddPicture_->setHidden(true);
  // Until decoding ends the two lists differ in length; being busy keeps commitSendMsg from
  // posting without the photos still to come.
  setBusy(true);
  // The photos are decoded off the main thread and join the list in one step
  // on the main queue, so the list is never seen half-filled.
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  rt::globalQueue()->async([weak, assets] {
    auto decoded = std::make_shared<PickImageBrowserInputs::Photos>();
    for (const auto& asset : assets)
      if (auto image = asset.fullScreenImage()) decoded->push_back(image);
    rt::mainQueue()->async([weak, decoded] {
      auto screen = weak.lock();
      // The screen may have gone while the photos were decoded; the result is then dropped.
      if (!screen) return;
      for (const auto& image : *decoded)
        if (static_cast<int>(screen->selectImages_->size()) < kMaxPhotos) screen->selectImages_->push_back(image);
      // Cells of items that gave no picture go again.
      while (screen->arrayBtn_.size() > screen->selectImages_->size() + 1) {
        // size() - 2 is the cell just before the add cell, which has to stay last. Four cells
        // against two decoded photos shrink to three.
        screen->arrayBtn_[screen->arrayBtn_.size() - 2]->removeFromSuperview();
        screen->arrayBtn_.erase(screen->arrayBtn_.end() - 2);
      }
      screen->layoutGrid();
      screen->setBusy(false);
      if (!screen->selectImages_->empty()) screen->btnRecord_->setHidden(true);
    });
  });
}

void SVFZSendMsgViewController::onCameraBtnTouch() {
  if (static_cast<int>(selectImages_->size()) >= kMaxPhotos) {
    showMessage("图片选择已超过上限");
    return;
  }
  if (!camera::CaptureSession::cameraAvailable()) {
    showMessage("摄像头不可用");
    return;
  }
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& photo) {
    auto screen = weak.lock();
    if (screen && photo) screen->addCameraPhoto(photo);
  });
}

void SVFZSendMsgViewController::addCameraPhoto(const std::shared_ptr<ui::Image>& photo) {
  // The limit is tested again, since the check in onCameraBtnTouch was made before the camera
  // opened and the list may have grown since.
  if (!photo || static_cast<int>(selectImages_->size()) >= kMaxPhotos) return;
  auto fitted = scaleImage(photo, ui::Screen::mainScreen().bounds().size);
  selectImages_->push_back(fitted);
  fillLastCell(fitted);
  createEmptyBtn();
  layoutGrid();
  frontTextView_->resignFirstResponder();
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->btnRecord_->setHidden(true);
  });
}

void SVFZSendMsgViewController::onDelete(std::size_t index) {
  // Refuses the add cell and anything beyond it: with three cells, index 2 is the add cell. The
  // remaining cells keep their old places and tags until viewWillAppear lays the grid out.
  if (index + 1 >= arrayBtn_.size()) return;
  arrayBtn_[index]->removeFromSuperview();
  arrayBtn_.erase(arrayBtn_.begin() + static_cast<long>(index));
  reload_ = true;
  labelAddPicture_->setHidden(!selectImages_->empty());
}

void SVFZSendMsgViewController::setBusy(bool busy) {
  // The flag is needed besides the disabled button: a send already waiting in onSendBtnTouch still
  // arrives at commitSendMsg and is stopped there by isSending_.
  isSending_ = busy;
  waitingView_->setHidden(!busy);
  btnSend_->setEnabled(!busy);
}

// --- Voice --------------------------------------------------------------------

void SVFZSendMsgViewController::onRecordTouch() {
  frontTextView_->resignFirstResponder();
  auto panel = SVFDRecordView::recordView();
  panel->setDelegate(self());
  panel->show();
}

void SVFZSendMsgViewController::onRecordStop(const std::shared_ptr<QVAudioRecord>& recorder) {
  if (!recorder) return;
  keepVoiceNote(recorder->filePath(), recorder->duration());
}

// Takes a note of at least one second whose file exists: 0.9 is refused, 1.0 is kept. Both checks
// come before any change, so a refused recording leaves an earlier note in place, while an
// accepted one replaces it.
void SVFZSendMsgViewController::keepVoiceNote(const std::string& path, double seconds) {
  if (seconds < 1) {
    showMessage(shortRecordingMessage());
    return;
  }
  if (path.empty() || !rt::Files::exists(path)) {
    showMessage("录音失败");
    return;
  }
  // With a voice note in place the ways to add photos are closed: the grid is hidden and the
  // camera button is dimmed and dead until onSendAudioVieClose reopens them.
  tableView_->setHidden(true);
  btnCarame_->setAlpha(0.5);
  btnCarame_->setUserInteractionEnabled(false);
  if (audioView_) {
    audioView_->stop();
    audioView_->removeFromSuperview();
  }
  auto record = QVAudioRecord::create();
  record->setFilePath(path);
  audioView_ = SVFDSendAudioView::audioView();
  audioView_->setRecord(record, seconds);
  audioView_->setDelegate(self());
  const ui::Rect f = audioView_->frame();
  audioView_->setFrame({10, voiceTop(), f.size.width, f.size.height});
  scrollViewBack_->addSubview(audioView_);
  selectAudios_ = {path};
  audioSeconds_ = seconds;
}

void SVFZSendMsgViewController::onSendAudioVieClose() {
  selectAudios_.clear();
  audioSeconds_ = 0;
  if (audioView_) audioView_->stop();
  audioView_.reset();
  // The grid comes back except for a forward, where it was never shown.
  tableView_->setHidden(forwardModel != nullptr);
  btnCarame_->setAlpha(1);
  btnCarame_->setUserInteractionEnabled(true);
}

// --- Sending ------------------------------------------------------------------

void SVFZSendMsgViewController::onSendBtnTouch() {
  // Each tap cancels the one still waiting, so quick repeated taps end in a single commit.
  rt::cancelPreviousPerformRequests(this);
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  rt::performAfterDelay(weak, rt::seconds(kSendDelay), [weak] {
    if (auto screen = weak.lock()) screen->commitSendMsg();
  });
}

void SVFZSendMsgViewController::commitSendMsg() {
  if (isSending_ || handedOver_) return;
  const std::string text = frontTextView_->text();
  // Tested here once more on the text about to be sent; unlike onTextChanged, this refuses the
  // text and cuts nothing.
  if (rt::utf16Length(text) > maxTextLength()) {
    showMessage("文本长度超过了限制");
    return;
  }
  sendContent_ = text;
  // Blank text is accepted as long as a photo, a voice note or a forward comes with it.
  if (ComposedPost::isBlank(text) && selectImages_->empty() && !forwardModel &&
      selectAudios_.empty()) {
    showMessage("不能发表空说说");
    return;
  }
  frontTextView_->resignFirstResponder();
  // The photos may have changed since an earlier attempt, so JPEGs encoded then must not be used
  // again.
  encodedValid_ = false;
  if (btnSelect_ && btnSelect_->isSelected())
    sendMsgClass();
  else
    sendMsg();
}

// Encodes on first use and keeps the result until commitSendMsg marks it invalid. After a class
// copy, onClassCopyPicturesWritten has usually filled it already, which saves a second encoding on
// the main thread.
const std::vector<std::string>& SVFZSendMsgViewController::encodedPhotos() {
  if (!encodedValid_) {
    encoded_.clear();
    for (const auto& photo : *selectImages_) encoded_.push_back(JpegSizeWindow::getImageData(*photo, 1.0, 0.0));
    encodedValid_ = true;
  }
  return encoded_;
}

std::shared_ptr<SVFZSendMsgModel> SVFZSendMsgViewController::sendModel(const std::string& content) const {
  ComposedPost post;
  post.voiceNote = !selectAudios_.empty();
  post.voiceSeconds = audioSeconds_;
  post.pictures = !selectImages_->empty();
  post.link = forwardModel;
  return post.model(content);
}

void SVFZSendMsgViewController::sendMsg() {
  if (handedOver_) return;
  // Set before anything is handed over, so a further commit or a late notice of the class copy
  // cannot post twice.
  handedOver_ = true;
  auto post = sendModel(sendContent_);
  if (auto* manager = friendzone::FriendZoneManager::current()) {
    // The order decides: a voice note first, then picture files linked from the class copy, then
    // pictures encoded here, then text or a forward alone. Seconds are cut to whole ones, 7.8 to
    // 7. std::exchange empties postPictures_, so the destructor does not clear files that now
    // belong to the post.
    if (!selectAudios_.empty())
      manager->sendPostWithVoiceNote(post, selectAudios_.front(), static_cast<int>(audioSeconds_));
    else if (postPictures_)
      manager->sendPostWithUploadSet(post, std::exchange(postPictures_, nullptr));
    else if (!selectImages_->empty())
      manager->sendPostWithPictures(post, encodedPhotos());
    else
      manager->sendPostInBackground(post);
  }
  close();
}

void SVFZSendMsgViewController::sendMsgClass() {
  sendMsgToClass_ = SVFZSendMsgToClass::create();
  setBusy(true);
  // Only the class copy gets the escaped text; sendMsg passes sendContent_ on as it was typed.
  const std::string escaped = rt::percentEscape(sendContent_, rt::kUrlLegalCharacters);
  if (!selectAudios_.empty()) {
    // A note without text gets a fixed caption. The test is for empty, not blank: a text of spaces
    // goes out as spaces, escaped or not.
    classContent_ = escaped.empty() ? std::string("语音分享") : escaped;
    sendMsgToClass_->classContent = classContent_;
    sendMsgToClass_->selectAudios = selectAudios_;
    sendMsgToClass_->uploadAudio();
  } else if (!selectImages_->empty()) {
    classContent_ = escaped.empty() ? std::string("图片分享") : escaped;
    sendMsgToClass_->classContent = classContent_;
    // Encoded and written in parallel off the main thread; sizes
    // and thumbnails come from the pictures rather than from decoding the
    // JPEGs again.
    std::weak_ptr<SVFZSendMsgViewController> weak = self();
    sendMsgToClass_->uploadImages(
        *selectImages_, [](const ui::Image& photo) { return JpegSizeWindow::getImageData(photo, 1.0, 0.0); },
        [weak](const std::vector<std::string>& datas) {
          if (auto screen = weak.lock()) screen->onClassCopyPicturesWritten(datas);
        });
  } else {
    classContent_ = escaped;
    sendMsgToClass_->classContent = classContent_;
    sendMsgToClass_->publishTalk();
  }
}

void SVFZSendMsgViewController::onClassCopyPicturesWritten(const std::vector<std::string>& datas) {
  // Keeps the JPEGs made for the class copy, so encodedPhotos can return them if no linked files
  // are available.
  encoded_ = datas;
  encodedValid_ = true;
  if (handedOver_) return;
  // The copy deletes its files once over: the post links them first.
  if (const auto& copied = sendMsgToClass_->uploadSet(); copied && !copied->localUrls.empty())
    postPictures_ = copied->linkedCopy();
}

void SVFZSendMsgViewController::onClassCopyEnded() {
  // Without a copy started by this screen the notice is ignored, and after the hand-over there is
  // nothing left to do.
  if (!sendMsgToClass_ || handedOver_) return;
  isSending_ = false;
  sendMsg();
}

// --- Leaving ------------------------------------------------------------------

void SVFZSendMsgViewController::onBtnSelectTouch() { btnSelect_->setSelected(!btnSelect_->isSelected()); }

void SVFZSendMsgViewController::back() {
  if (!frontTextView_->text().empty() || !selectImages_->empty()) {
    alertView_ = ui::AlertView::create("", "确定放弃发表说说吗？", self(), "确定", {"取消"});
    alertView_->show();
    return;
  }
  // Drops a send that is still waiting, so it cannot post once the user has chosen to leave.
  rt::cancelPreviousPerformRequests(this);
  if (leaveDelay() <= 0) {
    close();
    return;
  }
  std::weak_ptr<SVFZSendMsgViewController> weak = self();
  rt::performAfterDelay(weak, rt::seconds(leaveDelay()), [weak] {
    if (auto screen = weak.lock()) screen->close();
  });
}

void SVFZSendMsgViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // The alert is compared by identity, since a subclass may show alerts of its own through the
  // same callback. Button 0 is "确定", the title passed first.
  if (&alert == alertView_.get() && buttonIndex == 0) close();
}

void SVFZSendMsgViewController::close() {
  // Leaving can be asked for more than once, for instance by the alert and by a finished send; a
  // second pop would take away the screen beneath.
  if (closed_) return;
  closed_ = true;
  if (audioView_) audioView_->stop();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
