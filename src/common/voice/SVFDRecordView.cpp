/*
 * Builds a dimmed full-screen panel and turns the touch events of its button into one recording.
 * Touch down creates the recorder and a timer; the ticks show the elapsed time and enforce the
 * limit, while dragging in and out just swaps the icon and the title. Lifting the finger or
 * reaching the limit leads to end(), which stops or discards the recording and removes the panel.
 * The timer doubles as the mark of a running session: end() clears it, and the touch-up handlers
 * do nothing without it.
 */
#include "common/voice/SVFDRecordView.h"

#include <cstdio>

#include "common/helpers/SVFDUtil.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "request/session/SVUserController.h"

std::shared_ptr<SVFDRecordView> SVFDRecordView::recordView() {
  return ui::View::make<SVFDRecordView>(ui::Screen::mainScreen().bounds());
}

void SVFDRecordView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.3));
  const double w = 200, h = 200;
  // Centred in the given frame: at 320 by 480 the 200-point square starts at (60, 140).
  viewRecord_ = ui::View::make<ui::View>({(frame.size.width - w) / 2, (frame.size.height - h) / 2, w, h});
  viewRecord_->setBackgroundColor(ui::Color::whiteColor());
  viewRecord_->layer().setCornerRadius(5);
  viewRecord_->setClipsToBounds(true);
  addSubview(viewRecord_);

  labelTime_ = ui::View::make<ui::Label>({0, 12, w, 20});
  labelTime_->setTextAlignment(ui::TextAlignment::Center);
  labelTime_->setFont(ui::Font::systemFont(15));
  labelTime_->setText(timeText(0));
  viewRecord_->addSubview(labelTime_);

  imageIcon_ = ui::View::make<ui::ImageView>({(w - 60) / 2, 40, 60, 60});
  std::vector<std::shared_ptr<ui::Image>> frames;
  // The names run from ..._00 to ..._06. An image that is not found is skipped, so the list may be
  // shorter than kFrameCount.
  for (int i = 0; i < kFrameCount; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "svfd_record_animate_0%d", i);
    auto image = ui::Image::named(name);
    if (image) frames.push_back(image);
  }
  // The still picture shown while the animation is not running.
  if (!frames.empty()) imageIcon_->setImage(frames.front());
  imageIcon_->setAnimationImages(frames);
  imageIcon_->setAnimationDuration(0.7);
  viewRecord_->addSubview(imageIcon_);

  // Takes the icon's frame, so the two can trade places by visibility alone when the finger leaves
  // or re-enters the button.
  imageDelete_ = ui::View::make<ui::ImageView>(imageIcon_->frame());
  imageDelete_->setImage(ui::Image::named("SVFZaudiodelete"));
  imageDelete_->setHidden(true);
  viewRecord_->addSubview(imageDelete_);

  labelMsg_ = ui::View::make<ui::Label>({0, 106, w, 20});
  labelMsg_->setTextAlignment(ui::TextAlignment::Center);
  labelMsg_->setFont(ui::Font::systemFont(12));
  labelMsg_->setTextColor(ui::Color::gray());
  labelMsg_->setText(kHint);
  labelMsg_->setHidden(true);
  viewRecord_->addSubview(labelMsg_);

  btnRecord_ = ui::View::make<ui::Button>({20, 140, w - 40, 44});
  btnRecord_->setTitle(kIdleTitle, ui::ControlStateNormal);
  btnRecord_->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
  btnRecord_->setBackgroundImage(SVFDUtil::getImageByColor(SVFDUtil::getColor(245, 245, 245, 1)), ui::ControlStateNormal);
  btnRecord_->setBackgroundImage(SVFDUtil::getImageByColor(SVFDUtil::getColor(229, 229, 229, 1)),
                                 ui::ControlStateHighlighted);
  btnRecord_->layer().setCornerRadius(5);
  btnRecord_->setClipsToBounds(true);
  viewRecord_->addSubview(btnRecord_);

  // The button belongs to the panel, so its handlers hold the panel weakly to avoid a reference
  // cycle.
  std::weak_ptr<SVFDRecordView> weak = std::static_pointer_cast<SVFDRecordView>(shared_from_this());
  auto wire = [&](ui::ControlEvents events, void (SVFDRecordView::*action)()) {
    btnRecord_->addTarget(this, [weak, action](ui::Control&) {
      // The locked pointer keeps the panel alive through the whole action, which may remove it
      // from the window and touch its button afterwards.
      if (auto self = weak.lock()) ((*self).*action)();
    }, events);
  };
  wire(ui::ControlEventTouchDown, &SVFDRecordView::onRecordTouchDown);
  wire(ui::ControlEventTouchDragExit, &SVFDRecordView::onRecordDrawOutside);
  wire(ui::ControlEventTouchDragEnter, &SVFDRecordView::onRecordDrawInside);
  wire(ui::ControlEventTouchUpInside, &SVFDRecordView::onRecordTouchUpInside);
  wire(ui::ControlEventTouchUpOutside, &SVFDRecordView::onRecordTouchOutSide);
}

SVFDRecordView::~SVFDRecordView() {
  if (timer_) timer_->invalidate();
  // A recording still running when the panel goes is discarded.
  if (recorder_ && recorder_->isRecording()) recorder_->cancelRecord();
}

// For example, 7 gives "00:07" and 75 gives "01:15".
std::string SVFDRecordView::timeText(int seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

void SVFDRecordView::show() {
  auto window = ui::Window::keyWindow();
  // Without a key window the panel is not shown, and nothing here keeps a reference to it.
  if (!window) return;
  window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  // Pops in: from nothing to full size, a little under, and back.
  viewRecord_->setTransform(ui::AffineTransform::makeScale(0.01, 0.01));
  auto panel = viewRecord_;
  ui::View::animateWithDuration(0.2, [panel] { panel->setTransform(ui::AffineTransform::identity()); });
}

void SVFDRecordView::onRecordTouchDown() {
  // end() leaves recorder_ set, so a second press is ignored even after the first recording is
  // over, and recorder() still returns it.
  if (recorder_) return;  // one recording per panel
  auto folder = SVUserController::SObject()->userUploadCacheDic();
  // Checked before anything changes, so a press without a folder leaves the panel in its idle look
  // and a later press can try again.
  if (!folder) return;
  labelMsg_->setHidden(false);
  imageIcon_->startAnimating();
  btnRecord_->setTitle(kRecordingTitle, ui::ControlStateNormal);
  recorder_ = QVAudioRecord::create();
  // The path has to be in place before record() is called below.
  recorder_->setFilePath(*folder + "/" + SVFDUtil::getUUID());
  std::weak_ptr<SVFDRecordView> weak = std::static_pointer_cast<SVFDRecordView>(shared_from_this());
  timer_ = rt::Timer::create(rt::seconds(kTick), true, nullptr, rt::weakCallback(weak, &SVFDRecordView::tick));
  recorder_->record();
}

void SVFDRecordView::tick() {
  if (!recorder_) return;
  // Whole seconds, rounded down: 59.9 still shows 00:59. The limit is met at the first tick that
  // finds 60 or more, so a recording can run past it by about one tick.
  const int s = static_cast<int>(recorder_->duration());
  labelTime_->setText(timeText(s));
  if (s > kLimitSeconds - 1) {
    auto self = shared_from_this();  // the delegate may drop its reference
    if (auto delegate = delegate_.lock()) delegate->onRecordStop(recorder_);
    // Clears the timer, so the finger that is lifted later does not deliver the same recording
    // twice.
    end(true);
  }
}

// Changes the look only. Recording goes on, and the place where the finger is lifted decides what
// happens to it.
void SVFDRecordView::onRecordDrawOutside() {
  imageIcon_->setHidden(true);
  imageDelete_->setHidden(false);
  btnRecord_->setTitle(kCancelTitle, ui::ControlStateNormal);
}

void SVFDRecordView::onRecordDrawInside() {
  imageIcon_->setHidden(false);
  imageDelete_->setHidden(true);
  btnRecord_->setTitle(kRecordingTitle, ui::ControlStateNormal);
}

void SVFDRecordView::onRecordTouchUpInside() {
  // No recorder means the press never started one; no timer means the limit has already ended it.
  if (!recorder_ || !timer_) return;
  auto self = shared_from_this();
  // The delegate is called while the recorder is still running; end(true) stops it afterwards.
  if (auto delegate = delegate_.lock()) delegate->onRecordStop(recorder_);
  end(true);
  btnRecord_->setTitle(kIdleTitle, ui::ControlStateNormal);
}

void SVFDRecordView::onRecordTouchOutSide() {
  if (!recorder_ || !timer_) return;
  // The delegate is not told about a discarded recording.
  end(false);
  btnRecord_->setTitle(kIdleTitle, ui::ControlStateNormal);
}

// Needs a recorder, which the callers check first. The local reference keeps the panel alive when
// onCancel() takes it out of its superview.
void SVFDRecordView::end(bool keep) {
  auto self = shared_from_this();
  labelMsg_->setHidden(true);
  if (timer_) timer_->invalidate();
  timer_.reset();
  imageIcon_->stopAnimating();
  // A discarded recording leaves no file behind in the upload folder.
  if (keep)
    recorder_->stop();
  else
    recorder_->cancelRecord();
  onCancel();
}

// Only removes the panel. If that releases the last reference while a recording is running, the
// destructor discards the recording.
void SVFDRecordView::onCancel() { removeFromSuperview(); }
