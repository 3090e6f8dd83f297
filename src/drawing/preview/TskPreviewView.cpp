/*
 * Lays a drawing board between two bars and connects the controls to it. initWithBool must run
 * first, since it builds the board and the controls that the other methods use without a check;
 * preview then stores the path and starts the replay. The play button's selected state and the
 * board's bPreview flag are changed together by preview and playOrStop, and the end of a replay
 * comes back through callbackFinishPreview. The answer button pauses the replay and opens the
 * drawing screen on a snapshot of the board, and doReturn stops the board and removes the view.
 */
#include "drawing/preview/TskPreviewView.h"

#include <cmath>

#include "common/base/ControlActions.h"
#include "common/views/PlayerTimeLabel.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "drawing/board/DrawingBoard.h"
#include "foundation/files/SVThemeManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Slider.h"

namespace {

constexpr double kTopBarHeight = 45;
constexpr double kBottomBarHeight = 48;
// How far the bars travel off the screen when hidden.
constexpr double kTopBarTravel = 65;
// Enough to push the 48 point bottom bar wholly below the screen's edge. The top bar's 65 is the
// status bar's 20 plus its own 45.
constexpr double kBottomBarTravel = 50;

}  // namespace

// The board was handed the progress line and both time labels, so they are taken back and its
// timer ended before this view's members go. viewDraw_ is null when initWithBool never ran.
TskPreviewView::~TskPreviewView() {
  if (viewDraw_) {
    viewDraw_->invalidateTimer();
    viewDraw_->setIndicator(nullptr);
    viewDraw_->setCurTimeLabel(nullptr);
    viewDraw_->setDurationLabel(nullptr);
  }
}

// Places the top bar in initWithBool and serves as its shown position in doTap, so both must use
// the same value.
double TskPreviewView::statusBarHeight() const { return 20; }

// The frame is in the coordinates of the bar the caller adds the button to. Needs the view to be
// owned by a shared_ptr already, because of shared_from_this.
std::shared_ptr<ui::Button> TskPreviewView::makeButton(const ui::Rect& frame, void (TskPreviewView::*action)()) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  onTouchUpInside(button, std::static_pointer_cast<TskPreviewView>(shared_from_this()), action);
  return button;
}

// The layout is 320 points wide and takes only its height from the screen. At a height of 568 the
// board runs from y 64 for 456 points down to 520, where the bottom bar starts. The board is added
// first so that both bars lie above it.
void TskPreviewView::initWithBool(bool hideAnswer, const std::string& filePath, const std::string& fileName,
                                  int index) {
  filePath_ = filePath;
  fileName_ = fileName;
  index_ = index;
  setBackgroundColor(ui::Color::black());
  const double width = 320;
  const double height = ui::Screen::mainScreen().bounds().height();
  const double s = statusBarHeight();
  auto self = std::static_pointer_cast<TskPreviewView>(shared_from_this());

  const double boardTop = 64;
  viewDraw_ = ui::View::make<DrawingBoard>({{0, boardTop}, {width, height - kBottomBarHeight - boardTop}});
  viewDraw_->setUserInteractionEnabled(false);
  // Must match the slider's starting value below, or the slider would show a level the board is
  // not using until it is first moved.
  viewDraw_->setVolume(0.5f);
  viewDraw_->setDrawDelegate(std::static_pointer_cast<SVDrawDelegate>(self));
  addSubview(viewDraw_);

  viewTop_ = ui::View::make({{0, s}, {width, kTopBarHeight}});
  viewTop_->setBackgroundColor(ui::Color::patternImage(ui::Image::named("mediatitle.png")));
  addSubview(viewTop_);
  backButton_ = makeButton({{-2, 6}, {50, 33}}, &TskPreviewView::doReturn);
  backButton_->setImage(SVThemeManager::getImageWithImageName("base_fanhui_normal"), ui::ControlStateNormal);
  backButton_->setImage(SVThemeManager::getImageWithImageName("base_fanhui_push"), ui::ControlStateHighlighted);
  viewTop_->addSubview(backButton_);
  answerButton_ = makeButton({{258, 7.5}, {50, 30}}, &TskPreviewView::clickAnswerButton);
  answerButton_->setBackgroundImage(ui::Image::named("jieda_normal.png"), ui::ControlStateNormal);
  answerButton_->setBackgroundImage(ui::Image::named("jieda_push.png"), ui::ControlStateHighlighted);
  answerButton_->setTitle("解答", ui::ControlStateNormal);
  answerButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  answerButton_->setHidden(hideAnswer);
  viewTop_->addSubview(answerButton_);

  viewBottom_ = ui::View::make({{0, height - kBottomBarHeight}, {width, kBottomBarHeight}});
  viewBottom_->setBackgroundColor(ui::Color::patternImage(ui::Image::named("mediadown_bg.png")));
  addSubview(viewBottom_);
  indicator_ = ui::ImageView::create(ui::Image::named("medialoading.png"));
  indicator_->setFrame({{0, 0}, {width, 2}});
  viewBottom_->addSubview(indicator_);
  curTimeLabel_ = makePlayerTimeLabel({{5, 5}, {100, 15}}, ui::TextAlignment::Left);
  durationLabel_ = makePlayerTimeLabel({{220, 5}, {100, 15}}, ui::TextAlignment::Right);
  viewBottom_->addSubview(curTimeLabel_);
  viewBottom_->addSubview(durationLabel_);
  btnPlay_ = makeButton({{139, 15}, {43, 33}}, &TskPreviewView::playOrStop);
  btnPlay_->setImage(ui::Image::named("bofang_normal.png"), ui::ControlStateNormal);
  btnPlay_->setImage(ui::Image::named("stop_normal.png"), ui::ControlStateSelected);
  viewBottom_->addSubview(btnPlay_);
  btnVolume_ = makeButton({{279, 15}, {33, 33}}, &TskPreviewView::doVolume);
  btnVolume_->setImageEdgeInsets({5, 5, 5, 5});
  // The starting volume is above zero, so the button begins with the unmuted icon.
  setVolumeIcons(false);
  viewBottom_->addSubview(btnVolume_);

  voiceImageView_ = ui::ImageView::create(ui::Image::named("shengyin_bg.png"));
  // The frame is given for the flat position, 138 by 21, and therefore set before the rotation.
  // The quarter turn stands it upright with the slider inside it, the slider's minimum at the
  // bottom.
  voiceImageView_->setFrame({{230, height - 194}, {138, 21}});
  voiceImageView_->setUserInteractionEnabled(true);
  voiceImageView_->setTransform(ui::AffineTransform::makeRotation(-M_PI / 2));
  voiceImageView_->setHidden(true);
  addSubview(voiceImageView_);
  sliderVolume_ = ui::Slider::create({{0, 0}, {130, 20}});
  sliderVolume_->setMinimumValue(0);
  sliderVolume_->setMaximumValue(1);
  sliderVolume_->setValue(0.5);
  sliderVolume_->setThumbImage(ui::Image::named("circle1_normal.png"), ui::ControlStateNormal);
  sliderVolume_->setThumbImage(ui::Image::named("circle1_push.png"), ui::ControlStateHighlighted);
  sliderVolume_->setMinimumTrackImage(ui::Image::named("voice_shengyin.png"), ui::ControlStateNormal);
  sliderVolume_->setMaximumTrackImage(ui::Image::named("voice_shengyin1.png"), ui::ControlStateNormal);
  // The slider and the tap recognizer belong to this view, so a strong pointer in their handlers
  // would form a cycle and the view would never be released.
  std::weak_ptr<TskPreviewView> weak = self;
  // While the thumb moves, only the volume follows; hiding the slider and choosing the icon wait
  // for the finger to lift.
  sliderVolume_->addTarget(
      nullptr,
      [weak](ui::Control&) {
        if (auto view = weak.lock()) view->doChangeVolume();
      },
      ui::ControlEventValueChanged);
  sliderVolume_->addTarget(
      nullptr,
      [weak](ui::Control&) {
        if (auto view = weak.lock()) view->sliderChange();
      },
      ui::ControlEventTouchUpInside);
  voiceImageView_->addSubview(sliderVolume_);

  // From here on the board holds these three views itself; the destructor takes them back.
  viewDraw_->setIndicator(indicator_);
  viewDraw_->setCurTimeLabel(curTimeLabel_);
  viewDraw_->setDurationLabel(durationLabel_);

  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(nullptr, [weak](ui::GestureRecognizer&) {
    if (auto view = weak.lock()) view->doTap();
  });
  // Without the delegate, gestureRecognizer would not be asked and taps on the bars could hide
  // them.
  tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
  addGestureRecognizer(tap);
}

// Keeps the path so that playOrStop can start the same replay again. No path is passed to the
// board as an empty string.
void TskPreviewView::preview(const std::optional<std::string>& path) {
  svdtFilename_ = path;
  btnPlay_->setSelected(false);
  viewDraw_->setBPreview(true);
  viewDraw_->drawFromFile(path.value_or(std::string()));
}

// Flips the button and the board's flag together. They start from preview's state, button
// unselected and bPreview true, so a first press during the replay gives selected and false, and
// the next press returns both.
void TskPreviewView::playOrStop() {
  btnPlay_->setSelected(!btnPlay_->isSelected());
  viewDraw_->setBPreview(!viewDraw_->bPreview());
  if (viewDraw_->bPreviewFinish()) {
    // The last replay ran to its end: play again from the start.
    btnPlay_->setSelected(false);
    viewDraw_->drawFromFile(svdtFilename_.value_or(std::string()));
  }
}

// Called on the board's replay thread, so the button is only touched in the block on the main
// queue. The weak pointer lets the view go away before that block runs.
void TskPreviewView::callbackFinishPreview() {
  std::weak_ptr<TskPreviewView> weak = std::static_pointer_cast<TskPreviewView>(shared_from_this());
  rt::mainQueue()->async([weak] {
    if (auto view = weak.lock()) view->btnPlay_->setSelected(true);
  });
}

void TskPreviewView::doTap() {
  voiceImageView_->setHidden(true);
  const double s = statusBarHeight();
  // The top bar's position is the only record of whether the bars are shown. Shown it lies at y
  // 20, hidden at 20 - 65 = -45; the half point allows for rounding.
  const bool shown = std::abs(viewTop_->frame().origin.y - s) < 0.5;
  // The animation block holds the bars themselves, so it does not depend on this view staying
  // alive.
  auto top = viewTop_;
  auto bottom = viewBottom_;
  ui::View::animateWithDuration(kBarsAnimation, [top, bottom, shown, s] {
    ui::Rect t = top->frame();
    ui::Rect b = bottom->frame();
    t.origin.y = shown ? s - kTopBarTravel : s;
    // The top bar is set to a fixed position, but the bottom bar moves relative to where it is:
    // 520 to 570 and back at a screen height of 568. Moving either bar elsewhere would put the two
    // out of step.
    b.origin.y += shown ? kBottomBarTravel : -kBottomBarTravel;
    top->setFrame(t);
    bottom->setFrame(b);
  });
}

bool TskPreviewView::gestureRecognizer(ui::GestureRecognizer& /*recognizer*/, ui::Touch& touch) {
  // Only a tap on the picture itself; the bars and the slider keep theirs.
  return touch.view().get() == this || touch.view() == viewDraw_;
}

void TskPreviewView::doVolume() {
  voiceImageView_->setHidden(!voiceImageView_->isHidden());
  // The slider reaches over the board, so it has to lie above it and the bars when it is shown.
  bringSubviewToFront(voiceImageView_);
}

void TskPreviewView::doChangeVolume() { viewDraw_->setVolume(static_cast<float>(sliderVolume_->value())); }

void TskPreviewView::sliderChange() {
  voiceImageView_->setHidden(true);
  // Counts as muted only at the very minimum, 0; the smallest step above it brings the normal icon
  // back.
  setVolumeIcons(sliderVolume_->value() == sliderVolume_->minimumValue());
}

void TskPreviewView::setVolumeIcons(bool muted) {
  btnVolume_->setImage(muted ? ui::Image::named("shengyin2_normal.png") : ui::Image::named("shengyin1_normal.png"),
                       ui::ControlStateNormal);
  btnVolume_->setImage(muted ? ui::Image::named("shengyin2_push.png") : ui::Image::named("shengyin1_push.png"),
                       ui::ControlStateHighlighted);
}

// Renders the board alone, without the bars or the slider. The JPEG file is a by-product: a failed
// write is logged and the image is still returned. Null means that no image could be made.
std::shared_ptr<ui::Image> TskPreviewView::saveBackgroundImage() {
  const double scale = ui::Screen::mainScreen().scale();
  ui::GraphicsContext context(viewDraw_->bounds().size, scale, true);
  viewDraw_->renderInContext(context);
  auto image = context.makeImage();
  if (!image) return nullptr;
  const auto path = rt::Home::shared().root() / kSnapshotFile;
  // The result is ignored because a missing folder shows up as a failed write below.
  static_cast<void>(rt::Files::createDirectories(path.parent_path()));
  if (auto jpeg = image->jpegData(1.0); jpeg.ok()) {
    if (auto written = rt::Files::writeAtomically(path, *jpeg); !written.ok())
      rt::Log::warn("the replay's snapshot was not written: {}", written.message());
  }
  return image;
}

// Does nothing, and leaves the replay running, unless setPreviewController gave a controller that
// is still alive.
void TskPreviewView::clickAnswerButton() {
  auto controller = previewController_.lock();
  if (!controller) return;
  // Paused before the snapshot, so the picture is taken with the replay flag already off.
  viewDraw_->setBPreview(false);
  auto snapshot = saveBackgroundImage();
  auto screen = ui::makeScreen(GraffitiScreenInputs::kGraffitiScreen, [&](GraffitiScreenInputs& in) {
    in.type = 1;
    in.previewImage = snapshot;
    // The cast gives null when the controller is not a GraffitiViewDelegate; the screen then opens
    // without a delegate.
    in.delegate = std::dynamic_pointer_cast<GraffitiViewDelegate>(controller);
  });
  if (screen && controller->navigationController())
    controller->navigationController()->pushViewController(screen, true);
}

void TskPreviewView::showAnswerButton() { answerButton_->setHidden(false); }

std::shared_ptr<ui::ViewController> TskPreviewView::viewController() const {
  for (auto at = superview(); at; at = at->superview()) {
    if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(at->nextResponder())) {
      // Refreshed on each successful search, so showNavigationBarAgain still has a controller once
      // the view has no superview.
      shownBy_ = controller;
      return controller;
    }
  }
  return nullptr;
}

void TskPreviewView::showNavigationBarAgain() const {
  auto controller = viewController();
  if (!controller) controller = shownBy_.lock();
  if (controller && controller->navigationController())
    controller->navigationController()->setNavigationBarHidden(false, false);
}

// The order matters. The navigation bar comes first, while the superview chain can still lead to
// the controller. Removal comes last, because the superview may hold the last reference to this
// view, so no member may be used after it.
void TskPreviewView::doReturn() {
  showNavigationBarAgain();
  viewDraw_->releaseCapturePointAndDrawLineThread();
  viewDraw_->setBPreview(false);
  removeFromSuperview();
}
