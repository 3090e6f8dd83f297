/*
 * Runs the screen of a timed mock exam: its face, the alerts that start or end it, and the way
 * out. viewDidLoad prepares the session, manager and recorder and then schedules the start alert;
 * the answer to that alert either leads through getConstantAudio to loadData or leaves through
 * click(). Steps that follow a pause go through after(), which drops them once the screen has been
 * left. Leaving is governed by three flags: backEnabled_ lets the back button react, isEnd_
 * permits leaving, and left_ makes the exit run once.
 */
#include "english/screens/exam/SVKESCSTestPaper.h"

#include "common/base/ControlActions.h"
#include "common/voice/QVAudioRecord.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/exam/MockExamManager.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/session/SVKECSXYY.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/device/Application.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

SVKESCSTestPaper::SVKESCSTestPaper() = default;

// Covers a screen that is destroyed without passing through click(). The pointers are tested
// because they may still be empty, for instance when the view was never loaded.
SVKESCSTestPaper::~SVKESCSTestPaper() {
  rt::cancelPreviousPerformRequests(this);
  if (timer_) timer_->invalidate();
  if (newTimes_) newTimes_->invalidate();
  if (playerL_) playerL_->stop();
  if (recorder_ && recorder_->isRecording()) recorder_->stop();
}

void SVKESCSTestPaper::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  creatUIFace();
  auto session = SVKECSXYY::shareSingleton();
  uid_ = session->userId;
  // The shared session keeps this status while the exam is open; click() sets it to 1 on leaving.
  session->status = 3;
  manager_ = english::MockExamManager::create(uid_, bookId, chapterId, doWorkId);
  manager_->prepareFolders();
  recorder_ = QVAudioRecord::create();
  // Keeps the device from going to sleep during the exam. The setting belongs to the whole
  // application, so click() has to turn it back.
  device::Application::shared().setIdleTimerDisabled(true);
  after("loadTipsView", 1.0, &SVKESCSTestPaper::loadTipsView);
}

void SVKESCSTestPaper::creatUIFace() {
  auto self = this->self<SVKESCSTestPaper>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  view()->setFrame(ui::RectMake(0, 0, width, height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  titleBar_ = EnglishTitleBar::create(paperName, EnglishTitleBar::Left::Back, width);
  titleBar_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
  backButton_ = titleBar_->leftButton();
  backButton_->setTag(kBackTag);
  // The back button and the code that ends the exam share click(), so both pass the same checks.
  onTouchUpInside(backButton_, self, &SVKESCSTestPaper::click);
  view()->addSubview(titleBar_);
  const double top = titleBar_->frame().size.height;

  main_ = ui::View::create(ui::RectMake(0, top, 320, height - top));
  view()->addSubview(main_);
  titleLabel_ = ui::Label::create(ui::RectMake(0, 10, 320, 30));
  titleLabel_->setFont(ui::Font::boldSystemFont(18));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  main_->addSubview(titleLabel_);
  questionDescription_ = ui::Label::create(ui::RectMake(15, 45, 290, 40));
  questionDescription_->setFont(ui::Font::systemFont(14));
  questionDescription_->setNumberOfLines(0);
  main_->addSubview(questionDescription_);
  scene_ = ui::Label::create(ui::RectMake(15, 85, 290, 36));
  scene_->setFont(ui::Font::systemFont(13));
  scene_->setNumberOfLines(0);
  scene_->setHidden(true);
  main_->addSubview(scene_);
  // The lower views are placed from the bottom edge. With a main height of 416 the subtitle is at
  // y 296 and the play button at 326 to 376, which leaves 40 below it.
  const double mainHeight = height - top;
  subTitleLabel_ = ui::Label::create(ui::RectMake(0, mainHeight - 120, 320, 20));
  subTitleLabel_->setFont(ui::Font::systemFont(14));
  subTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  subTitleLabel_->setHidden(true);
  main_->addSubview(subTitleLabel_);
  playButton_ = ui::Button::create(ui::RectMake(135, mainHeight - 90, 50, 50));
  playButton_->setImage(ui::Image::named("KEicon-play-1"), ui::ControlStateNormal);
  playButton_->setHidden(true);
  main_->addSubview(playButton_);

  // x 320 is just past the right edge of main_, so on a screen 320 wide this label is out of sight
  // until it is moved. Its radius of 10 is half its height, which gives round ends.
  tips_ = ui::Label::create(ui::RectMake(320, 20, 100, 20));
  tips_->setBackgroundColor(ui::Color::rgb255(55, 179, 0));
  tips_->setTextColor(ui::Color::white(1));
  tips_->setFont(ui::Font::boldSystemFont(12));
  tips_->layer().setCornerRadius(10);
  tips_->setClipsToBounds(true);
  main_->addSubview(tips_);
}

// Runs a member function after a pause given in seconds, cut to whole milliseconds: 1.0 becomes
// 1000. The request holds the screen weakly, and the test of left_ stops a step that comes due
// while a screen already left is still alive.
void SVKESCSTestPaper::after(const char* selector, double seconds, void (SVKESCSTestPaper::*step)()) {
  std::weak_ptr<SVKESCSTestPaper> weak = this->self<SVKESCSTestPaper>();
  rt::performAfterDelay(weak, selector, std::chrono::milliseconds(static_cast<long>(seconds * 1000)), [weak, step] {
    if (auto self = weak.lock(); self && !self->left_) ((*self).*step)();
  });
}

void SVKESCSTestPaper::loadTipsView() {
  // The cancel slot, index 0, carries the button that starts the exam, and index 1 the one that
  // leaves it. tipsViewClickedButtonAtIndex depends on this order.
  showGradientAlert(kStartTag, "温馨提示", "本测试为仿真模式，需要15分钟，中途不能退出，现在开始吗？", "开始答题",
                    {"退出答题"});
}

void SVKESCSTestPaper::showGradientAlert(long tag, const std::string& title, const std::string& message,
                                         const std::string& cancel, std::vector<std::string> others) {
  // At most one of these alerts is kept. The replaced one goes without a callback, so its question
  // stays unanswered.
  if (alert_) alert_->removeFromSuperview();
  alert_ = SVCSSelfTipsView::create(title, message, std::static_pointer_cast<SVCSSelfTipsViewDelegate>(
                                                        this->self<SVKESCSTestPaper>()),
                                    cancel, std::move(others));
  // The callback tells the alerts apart by this tag alone.
  alert_->setTag(tag);
  alert_->show();
}

void SVKESCSTestPaper::showSystemAlert(const std::string& message) {
  systemAlert_ = ui::AlertView::create(
      "提示", message, std::static_pointer_cast<ui::AlertViewDelegate>(this->self<SVKESCSTestPaper>()), "确定");
  systemAlert_->show();
}

void SVKESCSTestPaper::tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long index) {
  const long tag = tipsView.tag();
  // Cleared only if the tapped alert is still the current one, so a newer alert is not forgotten.
  // The tapped one survives this, since pressButton holds it until it returns.
  if (alert_.get() == &tipsView) alert_ = nullptr;
  // Has to come before the calls to click() below, which returns at once while this is false.
  backEnabled_ = true;
  if (tag == kStartTag) {
    if (index == 0) {
      const ui::Rect bounds = ui::Screen::mainScreen().bounds();
      indicator_ = MyIndicatorView::create(ui::RectMake(140, bounds.size.height / 2, 40, 40), ui::Image::named("KEloading"));
      indicator_->setTag(kIndicatorTag);
      view()->addSubview(indicator_);
      indicator_->startAnimating();
      after("getConstantAudio", 1.0, &SVKESCSTestPaper::getConstantAudio);
    } else {
      // Without this click() would show the warning that the exam cannot be left, instead of
      // leaving.
      isEnd_ = true;
      click();
    }
    return;
  }
  if (tag == kSubmitFailedTag) {
    if (index == 0) return upLoadBefore();
    isEnd_ = true;
    click();
  }
}

void SVKESCSTestPaper::getConstantAudio() { loadData(); }

// Ends the exam but keeps the screen open: sounds, timers and pending steps stop, so nothing goes
// on behind the alert. With isEnd_ set, the back button then leaves instead of warning.
void SVKESCSTestPaper::stopOnAudioFailure(const std::string& message) {
  stopTick();
  stopRingTick();
  removeRing();
  stopRecording();
  stopPlayer();
  rt::cancelPreviousPerformRequests(this);
  if (indicator_) indicator_->stopAnimating();
  isEnd_ = true;
  showSystemAlert(message);
}

void SVKESCSTestPaper::click() {
  // The order of these tests matters: a disabled button does nothing at all, a running exam
  // answers with the warning, and a second call after leaving is ignored.
  if (!backEnabled_) return;
  if (!isEnd_) return showSystemAlert(kCannotLeave);
  if (left_) return;
  left_ = true;
  rt::cancelPreviousPerformRequests(this);
  stopTick();
  stopRingTick();
  auto navigation = navigationController();
  std::shared_ptr<ui::ViewController> mainScreen;
  if (navigation) {
    for (const auto& screen : navigation->viewControllers()) {
      // The screen is looked up by class name, and the search goes from the bottom of the stack up
      // to the first match.
      if (screen && screen->className() == "SVKESMainVC") {
        mainScreen = screen;
        break;
      }
    }
  }
  // The list that opened the exam is held weakly and may be gone; if it is still there, it is
  // asked to load again before the pop.
  if (auto list = previewController.lock()) list->requestAgain();
  if (navigation) {
    // Without the module's main screen below, the exam itself is left.
    if (mainScreen) {
      navigation->popToViewController(mainScreen, true);
    } else {
      navigation->popViewControllerAnimated(true);
    }
  }
  rt::NotificationCenter::defaultCenter().postNotificationName("refreshCountView");
  SVKECSXYY::shareSingleton()->status = 1;
  device::Application::shared().setIdleTimerDisabled(false);
  stopPlayer();
  stopRecording();
}

void SVKESCSTestPaper::showOverlay(const std::string& text, double width) {
  // Takes away an earlier overlay first, so that overlays do not pile up and removeOverlay can
  // reach the one on screen.
  removeOverlay();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  tipsView_ = ui::View::create(bounds);
  tipsView_->setBackgroundColor(ui::Color::rgb(0.16, 0.17, 0.21, 0.5));
  // Centred on the screen: at 320 by 480 a width of 200 gives x 60 and y 217.5.
  tipsLabel_ = ui::Label::create(
      ui::RectMake((bounds.size.width - width) / 2, (bounds.size.height - 45) / 2, width, 45));
  tipsLabel_->layer().setCornerRadius(10);
  tipsLabel_->setClipsToBounds(true);
  tipsLabel_->setFont(ui::Font::systemFont(12));
  tipsLabel_->setTextColor(ui::Color::white(1));
  tipsLabel_->setBackgroundColor(ui::Color::black());
  tipsLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipsLabel_->setText(text);
  tipsView_->addSubview(tipsLabel_);
  tipsView_->setAlpha(0);
  view()->addSubview(tipsView_);
  // The animation holds its own pointer, so it does not depend on tipsView_, which removeOverlay
  // may clear.
  auto layer = tipsView_;
  ui::View::animateWithDuration(0.25, [layer] { layer->setAlpha(1); });
}

void SVKESCSTestPaper::removeOverlay() {
  if (tipsLabel_) tipsLabel_->removeFromSuperview();
  if (tipsView_) tipsView_->removeFromSuperview();
  // With both pointers cleared, a second call finds nothing to remove and does no harm.
  tipsLabel_ = nullptr;
  tipsView_ = nullptr;
}
