/*
 * Turns toolbar, navigation bar, camera and alert events into calls on one DrawingBoard. A new
 * photo is placed as a movable view and needSaveBackground_ marks it pending, until a resume or a
 * stroke has renderImageToViewDraw draw it into the board. startRectCountTag_ tells whether a
 * capture run has begun, recordState_ what send may do, and finishing_ that a background job is
 * still closing the recording on the board. viewDidLoad has to run before the rest, since it makes
 * the views they use.
 */
#include "drawing/screens/SVGraffitiViewController.h"

#include <algorithm>

#include "drawing/board/DrawingBoard.h"
#include "drawing/preview/TskPreviewView.h"
#include "drawing/screens/TskHuabiView.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/device/Application.h"
#include "platform/media/AudioInput.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// Writes the picture as JPEG at full quality; a failure is logged and the
// path is handed on regardless (the receiver finds no file).
std::string writeGraffitiJpeg(const std::shared_ptr<ui::Image>& image, const char* relative) {
  // The result of creating the folder is dropped because a missing folder shows up as a failed
  // write below, which is logged.
  const auto path = rt::Home::shared().root() / relative;
  static_cast<void>(rt::Files::createDirectories(path.parent_path()));
  if (!image) {
    rt::Log::warn("the drawing's picture was not made");
    return path.string();
  }
  // jpeg stays in scope in the else branch, which is reached only after a successful encoding, so
  // *jpeg holds data there.
  if (auto jpeg = image->jpegData(1.0); !jpeg.ok()) {
    rt::Log::warn("the drawing's picture was not encoded: {}", jpeg.status().message());
  } else if (auto written = rt::Files::writeAtomically(path, *jpeg); !written.ok()) {
    rt::Log::warn("the drawing's picture was not written: {}", written.message());
  }
  return path.string();
}

// Makes a 60 by 40 bar button whose image is pushed sideways by a negative inset on one side: a
// shift of -20 gives a left inset of -20 and moves it left, a shift of 20 gives a right inset of
// -20 and moves it right.
std::shared_ptr<ui::Button> graffitiNavButton(const char* normal, const char* pushed, double shift,
                                              std::function<void()> action) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({0, 0, 60, 40});
  button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
  button->setImage(ui::Image::named(pushed), ui::ControlStateHighlighted);
  button->setImageEdgeInsets({0, shift < 0 ? shift : 0, 0, shift > 0 ? -shift : 0});
  button->addTarget(nullptr, [action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
  return button;
}

}  // namespace

SVGraffitiViewController::~SVGraffitiViewController() {
  // The observers are registered with this as their key, so they have to go before the address
  // becomes invalid.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  // While finishing_ is set, the background job holds the board and is writing the track; a cancel
  // here would cut into that.
  if (viewDraw_ && !finishing_) viewDraw_->cancelRecord();
}

std::shared_ptr<SVGraffitiViewController> SVGraffitiViewController::self() {
  return std::static_pointer_cast<SVGraffitiViewController>(shared_from_this());
}

void SVGraffitiViewController::viewDidLoad() {
  recordState_ = 0;
  setTitle(type == 1 ? "涂鸦" : "泰泰答疑");
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  // The buttons and the notification centre keep these handlers, so they hold the screen weakly
  // and do nothing once it is gone.
  std::weak_ptr<SVGraffitiViewController> weak = self();

  auto back = graffitiNavButton("back_normal@2x.png", "back_push@2x.png", -20, [weak] {
    if (auto screen = weak.lock()) screen->backToInGraffitiTop();
  });
  back->setTitle("返回", ui::ControlStateNormal);
  back->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(back));
  if (type != 1) {
    auto camera = graffitiNavButton("xiangji_normal@2x.png", "xiangji_push@2x.png", 20, [weak] {
      if (auto screen = weak.lock()) screen->pressCameraBtn();
    });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(camera));
  }

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  imageWidth_ = screen.size.width;
  // The board's height is fixed here for the life of the screen. On a screen 568 points high it is
  // 568 - 45 - 64 = 459.
  imageHeight_ = screen.size.height - kToolbarHeight - kBarsHeight;
  viewDraw_ = ui::View::make<DrawingBoard>({0, kBarsHeight, imageWidth_, imageHeight_});
  viewDraw_->setClipsToBounds(true);
  view()->addSubview(viewDraw_);

  graffitiBottomView_ = ui::View::make<GraffitiBottomView>(
      {0, screen.size.height - kToolbarHeight, screen.size.width, kToolbarHeight});
  graffitiBottomView_->setDelegate(std::static_pointer_cast<GraffitiBottomDelegate>(self()));
  // The buttons exist with their actions only after this call, and the mode has to be the one the
  // opener set.
  graffitiBottomView_->layoutTheSubViews(type);
  view()->addSubview(graffitiBottomView_);
  loadIndicatorView();

  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, DrawingBoard::kTouchBeginNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->drawBegin();
  });
  center.addObserver(this, device::Application::kWillResignActiveNotification, nullptr,
                     [weak](const rt::Notification&) {
                       if (auto screen = weak.lock()) screen->applicationWillResignActive();
                     });
  center.addObserver(this, device::Application::kDidBecomeActiveNotification, nullptr,
                     [weak](const rt::Notification&) {
                       if (auto screen = weak.lock()) screen->applicationDidBecomeActive();
                     });
}

void SVGraffitiViewController::viewDidLayoutSubviews() {
  // The toolbar sits at the bottom and the board right above it, whether the
  // view starts under the navigation bar or below it.
  const ui::Rect bounds = view()->bounds();
  // With a board 459 high, a view of 568 puts the toolbar at 523 and the board at 523 - 459 = 64,
  // under the bar. A view of 504 that starts below the bar gives 459 and 0. The max keeps the
  // board from starting above the view when there is less room.
  const double toolbarTop = bounds.size.height - kToolbarHeight;
  graffitiBottomView_->setFrame({0, toolbarTop, bounds.size.width, kToolbarHeight});
  viewDraw_->setFrame({0, std::max(0.0, toolbarTop - imageHeight_), imageWidth_, imageHeight_});
  viewProgess_->setFrame(bounds);
}

void SVGraffitiViewController::viewDidAppear(bool /*animated*/) {
  // Closing the camera makes the screen appear again. Only the first appearance sets things up, or
  // the opener's photo would be placed twice and the camera would open again.
  if (countForShowCameraVC_++ != 0) return;
  needSaveBackground_ = true;
  addImageToDrawBoard(previewImage);
  if (type != 1) {
    // State 3 lets send through before any recording, and bTskMsg_ is still false then, so the
    // still picture goes out.
    recordState_ = 3;
    if (showCamera) presentCamera("泰思科");
    return;
  }
  changeColor(1);
  changeSize(0);
  graffitiBottomView_->setPenColor(1);
  viewDraw_->setDrawType(1);
  // Comes last, since it fixes the opener's photo into the drawing and starts capturing with the
  // colour, width and tool set above.
  startRec();
}

void SVGraffitiViewController::viewDidDisappear(bool /*animated*/) {
  // Gone from its stack by any road: nothing may keep capturing.
  if (isMovingFromParentViewController() && !finishing_) viewDraw_->cancelRecord();
}

void SVGraffitiViewController::willMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) {
  // A null parent means the screen is being removed; being added needs no work.
  if (parent) return;
  // Presented from the navigation controller, the camera would outlive the
  // screen that takes its photo.
  auto camera = camera_.lock();
  if (camera && camera->presentingViewController()) camera->dismissViewControllerAnimated(false);
  camera_.reset();
}

void SVGraffitiViewController::backToInGraffitiTop() {
  // A recording that is being finished is left to complete; any other run is cancelled before the
  // pop.
  if (!finishing_) viewDraw_->cancelRecord();
  startRectCountTag_ = 0;
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVGraffitiViewController::presentCamera(const std::string& title) {
  // The camera reports back through captureFinish or didFinishedPickUpWithCameraViewController,
  // which place the photo.
  auto delegate = std::static_pointer_cast<CameraDelgate>(self());
  auto camera = ui::makeScreen(CameraScreenInputs::kScreen, [&](CameraScreenInputs& in) { in.delegate = delegate; });
  if (!camera) return;
  if (!title.empty()) camera->setTitle(title);
  // Held weakly, so the screen does not keep a closed camera alive, and
  // willMoveToParentViewController can tell whether it still exists.
  camera_ = camera;
  presentViewController(camera, true);
}

void SVGraffitiViewController::pressCameraBtn() {
  // Pauses before the camera covers the board, so the time spent there is not captured. The next
  // tool that calls startRec resumes the run.
  stopOrBeginRect(true);
  viewDraw_->setDrawType(2);
  graffitiBottomView_->layoutButtons(nullptr);
  presentCamera("");
}

// --- Tools --------------------------------------------------------------------

void SVGraffitiViewController::doPenInGraffitiBottom() {
  // Acts as a toggle: a second press on the pen closes the picker, while the pen stays the tool
  // and the capture goes on.
  showColorPane();
  viewDraw_->setDrawType(1);
  startRec();
}

void SVGraffitiViewController::doEraserInGraffitiBottom() {
  viewDraw_->setDrawType(0);
  startRec();
}

void SVGraffitiViewController::doClearInGraffitiBottom() {
  viewDraw_->clearPoint();
  // Puts the pen back, so that the user does not go on with the eraser on an empty board.
  viewDraw_->setDrawType(1);
}

void SVGraffitiViewController::doPhotoInGraffitiBottom() {
  std::weak_ptr<SVGraffitiViewController> weak = self();
  // The album may answer after the screen has closed, hence the weak pointer. Without a picked
  // image nothing changes, not even the pending flag.
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& picked) {
    auto screen = weak.lock();
    if (!screen || !picked) return;
    screen->needSaveBackground_ = true;
    screen->addImageToDrawBoard(picked);
  });
}

void SVGraffitiViewController::doCameraInGraffitiBottom() { presentCamera("泰思科"); }

void SVGraffitiViewController::doPreviewInGraffitiBottom() {
  // The replay unpacks the package into its own folder and leaves the package
  // as it is, so it replays where it lies.
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  preview_ = ui::View::make<TskPreviewView>({0, 0, screen.size.width, screen.size.height});
  preview_->initWithBool(true, viewDraw_->packagePath(), "", -1);
  // The window lets the replay cover the navigation bar too; the screen's own view serves when
  // there is no key window.
  auto window = ui::Window::keyWindow();
  if (window) {
    window->addSubview(preview_);
  } else {
    view()->addSubview(preview_);
  }
  preview_->preview(std::nullopt);
}

void SVGraffitiViewController::doSendInGraffitiBottom() {
  if (finishing_) return;  // the overlay takes the touches meanwhile
  // Only the voice mode is held back: state 0 has nothing recorded, and states 1 and 2 have a
  // recording that is not finished. State 3 passes, and a doodle is sent in any state.
  if (type != 1 && recordState_ == 0) {
    alert("请先录制");
    return;
  }
  if (type != 1 && (recordState_ == 1 || recordState_ == 2)) {
    alert("请先完成录制");
    return;
  }
  // The still is written even when the package is sent, so kStillFile holds the latest picture in
  // both cases.
  const std::string still = saveBackgroundImageAndDrawLine();
  auto delegate = this->delegate.lock();
  if (!delegate) return;
  // Set by the record button and restored if the user declines its alert, so it tells whether the
  // package or the still is the result.
  if (bTskMsg_)
    delegate->toSendGraffiti(*this, viewDraw_->rectTime(), viewDraw_->packagePath());
  else
    delegate->toSendGraffiti(*this, still);
}

// Has no delegate, so its button never reaches alertViewWillDismissWithButtonIndex.
void SVGraffitiViewController::alert(const std::string& message) const {
  ui::AlertView::create("", message, nullptr, "确定")->show();
}

// --- The pen picker -------------------------------------------------------------

void SVGraffitiViewController::showColorPane() {
  // The tag on the view tree is the only record of an open picker, so there is no pointer to keep
  // in step when the picker removes itself.
  if (auto shown = view()->viewWithTag(kColorPaneTag)) {
    shown->removeFromSuperview();
    return;
  }
  auto pane = ui::View::make<TskHuabiView>();
  // The anchor lies 2 points above the toolbar: with the toolbar at 523 it is at 521. The flag is
  // true while a recording runs or is paused.
  pane->initWithAnchor({0, graffitiBottomView_->frame().origin.y - 2}, recordState_ == 1 || recordState_ == 2,
                       getCurrentPointWidthIndex(), getCurrentColorIndex());
  pane->setTag(kColorPaneTag);
  pane->setOwnerController(self());
  view()->addSubview(pane);
  view()->bringSubviewToFront(pane);
}

void SVGraffitiViewController::drawBegin() {
  hiddenColorPane();
  // A stroke begun beside a placed photo goes over it: the photo is fixed
  // into the drawing first, where it lies, as a tool button would fix it.
  if (needSaveBackground_ && !viewDraw_->backgroundImageArr().empty()) {
    renderImageToViewDraw();
    needSaveBackground_ = false;
  }
}

void SVGraffitiViewController::hiddenColorPane() {
  if (auto shown = view()->viewWithTag(kColorPaneTag)) shown->removeFromSuperview();
}

void SVGraffitiViewController::changeColor(int index) { viewDraw_->setSvColorIndex(index); }
void SVGraffitiViewController::changeSize(int index) { viewDraw_->setSvPointWidthIndex(index); }
int SVGraffitiViewController::getCurrentColorIndex() const { return viewDraw_->svColorIndex(); }
int SVGraffitiViewController::getCurrentPointWidthIndex() const { return viewDraw_->svPointWidthIndex(); }

// --- Photos -------------------------------------------------------------------

void SVGraffitiViewController::addImageToDrawBoard(const std::shared_ptr<ui::Image>& image) {
  // Stops a missing or empty picture before the divisions below. Callers rely on this and pass on
  // whatever the opener or the camera gave.
  if (!image || image->size().width <= 0 || image->size().height <= 0) return;
  const ui::Size size = image->size();
  // The smaller ratio fits the whole photo on the board. For a board of 320 by 459 and a photo of
  // 640 by 480, min(0.96, 0.5) = 0.5 gives 320 by 240. A smaller photo is enlarged by the same
  // rule.
  const double r = std::min(imageHeight_ / size.height, imageWidth_ / size.width);
  auto photo = GraffitiPreview::create(image);
  photo->setFrame({0, 0, size.width * r, size.height * r});
  photo->setDelegate(std::static_pointer_cast<PreviewDelegate>(self()));
  const ui::Rect board = viewDraw_->bounds();
  photo->setCenter({board.size.width / 2, board.size.height / 2});
  // This list is what tells the screen that photos are waiting to be fixed, so a photo has to be
  // in it as well as in the view tree.
  viewDraw_->backgroundImageArr().push_back(photo);
  // The photo takes its drag and pinch before any capture run has begun.
  viewDraw_->drawLayerView()->setUserInteractionEnabled(true);
  viewDraw_->drawLayerView()->addSubview(photo);
  // Selects the new photo as a touch would, which takes the frame off any photo selected earlier.
  imageTouchAction(photo);
}

// Called before each snapshot and before photos are fixed, since the frame is a subview and would
// be drawn into the picture.
void SVGraffitiViewController::removeSelectionMarks() {
  for (const auto& photo : viewDraw_->backgroundImageArr())
    if (auto mark = photo->viewWithTag(DrawingBoard::kSelectionMarkTag)) mark->removeFromSuperview();
}

// Keeps at most one photo framed. It may be called several times in one touch, so a photo that
// already has the frame is only brought to the front.
void SVGraffitiViewController::imageTouchAction(const std::shared_ptr<GraffitiPreview>& photo) {
  if (!photo->viewWithTag(DrawingBoard::kSelectionMarkTag)) {
    removeSelectionMarks();
    // On the photo's own edge: a photo as wide as the board spans the screen,
    // so a frame round it would lie past the screen's sides.
    auto mark = ui::ImageView::create(ui::Image::named("tuya_image_pane.png")->resizableImage({6, 6, 6, 6}));
    // Uses bounds, not frame, because the mark is a subview: it then scales along with the photo
    // when pinched.
    mark->setFrame(photo->bounds());
    mark->setTag(DrawingBoard::kSelectionMarkTag);
    photo->addSubview(mark);
  }
  if (auto parent = photo->superview()) parent->bringSubviewToFront(photo);
}

void SVGraffitiViewController::renderImageToViewDraw() {
  auto& placed = viewDraw_->backgroundImageArr();
  if (placed.empty()) return;
  auto parent = placed.front()->superview();
  // A photo without a parent is not on the board, so there is nothing to draw.
  if (!parent) return;
  // The selection frame is no part of the photo.
  removeSelectionMarks();
  const double s = ui::Screen::mainScreen().scale();
  // A copy of the list, so the loop stays valid if addImage changes the parent's subviews. The
  // order runs from back to front, so overlapping photos keep their order.
  const auto photos = parent->subviews();
  for (const auto& photo : photos) {
    const ui::Rect frame = photo->frame();
    const ui::Rect own = photo->bounds();
    // Protects the divisions below from a view without size.
    if (own.size.width <= 0 || own.size.height <= 0) continue;
    // The photo at its displayed size: its bounds scaled by the pinch.
    ui::GraphicsContext context(frame.size, s, true);
    // renderInContext draws at the size of the bounds, without the view's own transform. A photo
    // with bounds 320 by 240 pinched to twice its size has a frame of 640 by 480, so the context
    // is scaled by 2 to fill it.
    context.scaleBy(frame.size.width / own.size.width, frame.size.height / own.size.height);
    photo->renderInContext(context);
    const std::string path = writeGraffitiJpeg(context.makeImage(), kBackgroundFile);
    viewDraw_->addImage(path, frame);
  }
}

// --- Snapshots ----------------------------------------------------------------

std::string SVGraffitiViewController::saveBackgroundImage() {
  removeSelectionMarks();
  const auto& layer = viewDraw_->drawLayerView();
  ui::GraphicsContext context(layer->bounds().size, ui::Screen::mainScreen().scale(), true);
  layer->renderInContext(context);
  return writeGraffitiJpeg(context.makeImage(), kBackgroundFile);
}

std::string SVGraffitiViewController::saveBackgroundImageAndDrawLine() {
  removeSelectionMarks();
  // Has the size of the board, and each layer is drawn at its own origin within it, the image
  // container first so that the draw layer lies over it.
  ui::GraphicsContext context(viewDraw_->bounds().size, ui::Screen::mainScreen().scale(), true);
  for (const std::shared_ptr<ui::View>& layer :
       {std::static_pointer_cast<ui::View>(viewDraw_->imageContainerView()),
        std::static_pointer_cast<ui::View>(viewDraw_->drawLayerView())}) {
    // Save and restore keep one layer's offset from being added to the next.
    context.save();
    context.translate(layer->frame().origin.x, layer->frame().origin.y);
    layer->renderInContext(context);
    context.restore();
  }
  return writeGraffitiJpeg(context.makeImage(), kStillFile);
}

// --- Camera results -------------------------------------------------------------

void SVGraffitiViewController::captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image,
                                             int /*orientation*/) {
  // Both camera callbacks end in the same placement; the orientation is not used.
  didFinishedPickUpWithCameraViewController(camera, image);
}

void SVGraffitiViewController::didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                                         const std::shared_ptr<ui::Image>& image) {
  // Set before placing, so that the next resume or stroke fixes the photo in. The camera closes
  // even when it returned no image.
  needSaveBackground_ = true;
  addImageToDrawBoard(image);
  camera.dismissViewControllerAnimated(true);
}

// --- Recording controls ----------------------------------------------------------

void SVGraffitiViewController::startRec() {
  // Begins a run without voice only when none is under way. During a voice recording the tag is
  // already 1, so a press on the pen or eraser just resumes it and leaves its voice flag alone.
  if (startRectCountTag_ == 0) {
    if (recordState_ == 2) recordState_ = 1;
    viewDraw_->setBPipMessage(false);
    viewDraw_->startRecord();
    startRectCountTag_ = 1;
  }
  removeSelectionMarks();
  stopOrBeginRect(false);
}

// The order matters on resuming: pending photos are fixed in and their flag is cleared before the
// board captures again. A pause leaves them movable.
void SVGraffitiViewController::stopOrBeginRect(bool pause) {
  if (!pause && needSaveBackground_) {
    if (!viewDraw_->backgroundImageArr().empty()) renderImageToViewDraw();
    needSaveBackground_ = false;
  }
  if (pause) recordState_ = 2;
  viewDraw_->stopRecord(pause);
}

void SVGraffitiViewController::setRecordButtonLook(bool recording) {
  // The toolbar turns the record button's state over and captions it.
  currentBtn_->setSelected(!recording);
  graffitiBottomView_->layoutButtons(currentBtn_);
}

void SVGraffitiViewController::doRecordInGraffitiBottom(ui::Button& /*record*/) {
  currentBtn_ = graffitiBottomView_->buttonArray().front();
  // The button's selected state decides what a press means: unselected starts a recording,
  // selected finishes it.
  if (!currentBtn_->isSelected()) {
    hiddenColorPane();
    changeColor(1);
    changeSize(0);
    graffitiBottomView_->setPenColor(1);
    viewDraw_->setDrawType(1);
    // Given back if the user declines the alert that record() may open.
    stateBeforeAsk_ = recordState_;
    tskMsgBeforeAsk_ = bTskMsg_;
    bTskMsg_ = true;
    record();
    // Set even if record() has only opened an alert, so that send is refused until the user
    // answers. Declining restores the saved state.
    recordState_ = 1;
    return;
  }
  removeSelectionMarks();
  // Resumes a paused recording and fixes pending photos, so that the finish below closes a
  // complete track.
  stopOrBeginRect(false);
  setRecordButtonLook(false);
  showIndicator();
  viewDraw_->hiddenVoice();
  // Has to be set before the job is queued: from then on back, disappearing and the destructor
  // leave the board alone, and send does nothing.
  finishing_ = true;
  startRectCountTag_ = 0;
  std::weak_ptr<SVGraffitiViewController> weak = self();
  // The job shares ownership of the board but not of the screen, so the files are completed even
  // if the user leaves meanwhile.
  auto board = viewDraw_;
  rt::globalQueue(rt::QueuePriority::High)->async([weak, board] {
    board->stopRecord(false);
    board->endRecord();
    // Views may be touched only on the main thread, so the overlay is taken down there.
    rt::mainQueue()->async([weak] {
      if (auto screen = weak.lock()) {
        screen->finishing_ = false;
        screen->hiddenIndicator();
      }
    });
  });
  recordState_ = 3;
  postRecordOrNot(1);
}

// Finishes on the calling thread, whereas the record button queues the same two board calls. The
// cleared tag makes the next startRec begin a new run.
void SVGraffitiViewController::endRec() {
  viewDraw_->stopRecord(false);
  viewDraw_->endRecord();
  startRectCountTag_ = 0;
}

void SVGraffitiViewController::record() {
  // Checked before the question about recording again, so the user meets at most one alert at a
  // time. show() returns at once, and the answer arrives in alertViewWillDismissWithButtonIndex.
  if (!media::AudioInput::hasAudioInput()) {
    auto ask = ui::AlertView::create("提示", "麦克风不可用，可能在‘隐私->麦克风’中未授权，是否继续录制？",
                                     std::static_pointer_cast<ui::AlertViewDelegate>(self()), "取消录制", {"继续录制"});
    ask->setTag(kMicrophoneAlertTag);
    ask->show();
    return;
  }
  // False only until the first voice recording has begun; after that a new one would replace
  // recorded content and is asked about first.
  if (!isRestartRecord_) {
    beginVoiceRecording();
    changeColor(1);
    changeSize(0);
    graffitiBottomView_->setPenColor(1);
    setRecordButtonLook(true);
    return;
  }
  // The confirming choice stands in the cancel position, so here index 0 means record again and
  // index 1 means decline, the reverse of the microphone alert.
  auto ask = ui::AlertView::create("提示", "重录会清除所录制的内容\n 是否重录",
                                   std::static_pointer_cast<ui::AlertViewDelegate>(self()), "重录", {"取消"});
  ask->setTag(kRecordAgainAlertTag);
  ask->show();
}

void SVGraffitiViewController::beginVoiceRecording() {
  // Marks the run as a voice recording, which is also what the two application state handlers look
  // at.
  viewDraw_->setBPipMessage(true);
  // Taken before the run starts, as the picture the recording is drawn over.
  const std::string background = saveBackgroundImage();
  viewDraw_->startRecordWithBackgroundImage(background, viewDraw_->bounds());
  // Tells startRec that a run is under way, so a tool press does not begin another one without
  // voice.
  startRectCountTag_ = 1;
  isRestartRecord_ = true;
}

void SVGraffitiViewController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) {
  // Keeps the screen alive until the handler returns, whatever the calls below release.
  auto keep = self();
  if (alert.tag() == kRecordAgainAlertTag && buttonIndex == 0) {
    // Cleared before beginVoiceRecording, which takes its background from the board; the other way
    // round the snapshot would precede the clearing.
    viewDraw_->clearPoint();
    beginVoiceRecording();
    setRecordButtonLook(true);
    // The old recording is being replaced, so preview is disabled until the finish posts 1.
    postRecordOrNot(0);
    recordState_ = 1;
  } else if (alert.tag() == kMicrophoneAlertTag && buttonIndex == 1) {
    if (isRestartRecord_) {
      record();
      return;
    }
    beginVoiceRecording();
    setRecordButtonLook(true);
    recordState_ = 1;
  } else if (alert.tag() == kRecordAgainAlertTag || alert.tag() == kMicrophoneAlertTag) {
    // Declined: nothing was recorded, so what could be sent before still can.
    if (alert.tag() == kRecordAgainAlertTag) setRecordButtonLook(false);
    recordState_ = stateBeforeAsk_;
    bTskMsg_ = tskMsgBeforeAsk_;
  }
}

void SVGraffitiViewController::applicationWillResignActive() {
  // Runs without voice are not paused.
  if (!viewDraw_->bPipMessage()) return;
  // Remembers whether the user had already paused. The board is called directly, not through
  // stopOrBeginRect, so recordState_ keeps its value and pending photos stay movable.
  isStop_ = viewDraw_->isStop();
  viewDraw_->stopRecord(true);
}

void SVGraffitiViewController::applicationDidBecomeActive() {
  if (viewDraw_->bPipMessage() && !isStop_) viewDraw_->stopRecord(false);
}

// Reaches the toolbar through the notification centre; status 1 follows a finished recording and 0
// the start of a repeated one.
void SVGraffitiViewController::postRecordOrNot(int status) const {
  rt::NotificationCenter::defaultCenter().postNotificationName(GraffitiBottomView::kRecordOrNotNotification, nullptr,
                                                               rt::Json{{"status", status}});
}

// --- The progress overlay -----------------------------------------------------------

void SVGraffitiViewController::loadIndicatorView() {
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  // Covers the whole screen so that, while shown, it takes the touches meant for the board and the
  // toolbar. It is clear, so only the box in the middle is seen.
  viewProgess_ = ui::View::make(bounds);
  viewProgess_->setBackgroundColor(ui::Color::clear());
  viewProgess_->setHidden(true);
  view()->addSubview(viewProgess_);
  const ui::Point c{bounds.size.width / 2, bounds.size.height / 2};
  // On a screen of 320 by 568 the centre is (160, 284): the box starts at (85, 209), the spinner
  // is centred at y 264 and the label runs from 299 to 329, all within the box's lower edge at
  // 359.
  auto box = ui::View::make({c.x - 75, c.y - 75, 150, 150});
  box->setBackgroundColor(ui::Color::black());
  // The spinner and the label are added beside the box, not inside it, so this alpha does not fade
  // them.
  box->setAlpha(0.5);
  box->layer().setCornerRadius(10);
  viewProgess_->addSubview(box);
  indicatorView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  indicatorView_->setCenter({c.x, c.y - 20});
  indicatorView_->startAnimating();
  viewProgess_->addSubview(indicatorView_);
  auto label = ui::Label::create({c.x - 75, c.y + 15, 150, 30});
  label->setText(kProgressText);
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  viewProgess_->addSubview(label);
}

void SVGraffitiViewController::showIndicator() {
  viewProgess_->setHidden(false);
  // The pen picker may have been added later and would otherwise lie above the overlay.
  view()->bringSubviewToFront(viewProgess_);
}

void SVGraffitiViewController::hiddenIndicator() {
  viewProgess_->setHidden(true);
  view()->sendSubviewToBack(viewProgess_);
}
