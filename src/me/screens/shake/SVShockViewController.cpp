/*
 * Turns strong accelerometer samples and swipes into a shake, then runs it through delayed steps
 * to one of two outcomes. beginShake sets isAlreadyShake_ and schedules both the draw and a
 * fallback; callbackShake draws the people and schedules the outcome. shackSuccess and shackFailed
 * both cancel what is still pending and clear the flag, which lets the next shake in. The
 * detection window, random source and relation source are shared by all pages, while the timers,
 * the panel and the drawn people belong to one page.
 */
#include "me/screens/shake/SVShockViewController.h"

#include <chrono>
#include <cmath>

#include "common/navigation/InformationScreenInputs.h"
#include "common/photo/SVFZPhotoView.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/model/SVFriendModel.h"

namespace {

using namespace std::chrono_literals;

constexpr double kPanelWidth = 320;
constexpr double kRowHeight = 50;
// The tags by which cellForRowAtIndexPath finds the two subviews again in a recycled cell.
constexpr int kAvatarTag = 10;
constexpr int kNameTag = 11;

// The shake window and the random source, shared by every page until a reset.
struct ShakeState {
  int strongCount = 0;
  // Empty at the start and after resetDetection; the next sample then opens a window, whether
  // strong or not.
  std::optional<rt::Clock::TimePoint> windowStart;
  ShakeDraw::Random random = ShakeDraw::systemRandom();
  std::optional<ShakeDraw::Source> source;  // none: the signed-in user's store
};

// One state for the process, created on first use. The hook is armed on access, and its callback
// replaces the whole state with defaults: no strong samples, no open window, the system's random
// source and no relation source.
ShakeState& shakeState() {
  struct Holder {
    ShakeState state;
    rt::ResetHook hook{[this] { state = ShakeState(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.state;
}

// Gives 0 when the bundle has no such file; the playing methods test for 0 and stay silent.
media::SystemSound::SoundId soundNamed(const char* name) {
  auto path = rt::Bundle::main().pathForResource(name, "wav");
  return path ? media::SystemSound::createWithFile(*path) : 0;
}

// Passing true asks for the vibration switch, false for the sound switch. With no current manager
// both count as off.
bool reminder(bool vibration) {
  auto me = me::MeManager::current();
  if (!me) return false;
  return vibration ? me->vibrationOn() : me->soundOn();
}

}  // namespace

// Withdraws the delayed steps still waiting for this page and stops the sensor. motion_ is null if
// the view was not loaded.
SVShockViewController::~SVShockViewController() {
  rt::cancelPreviousPerformRequests(this);
  if (motion_) motion_->stopAccelerometerUpdates();
}

// Counts strong samples in the shared window. The count is compared before it is raised, so strong
// samples one to five see 0 to 4 and return false, and the sixth sees 5 and returns true. At 20 ms
// apart, six strong samples in a row complete a shake 0.1 s after the first. Weak samples in
// between do not reset the count.
bool SVShockViewController::isShake(const device::MotionManager::Sample& sample) {
  auto& state = shakeState();
  const auto now = rt::Clock::shared().now();
  const auto window = std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(kWindowSeconds));
  // The window is fixed, not sliding: it restarts at the first sample after it runs out. Five
  // strong samples followed by a sixth 1.6 s after the window opened leave the count at 1, with no
  // shake.
  if (!state.windowStart || now > *state.windowStart + window) {
    state.strongCount = 0;
    state.windowStart = now;
  }
  // The axes are tested one by one, not as a total: 1.9 on all three is not strong, though the
  // combined length is about 3.3. A missing sample counts as weak.
  const bool strong = sample && (std::fabs(sample->x) > kStrong || std::fabs(sample->y) > kStrong ||
                                 std::fabs(sample->z) > kStrong);
  if (!strong) return false;
  if (state.strongCount++ >= kStrongBeforeShake) {
    // Both are restarted, so one long movement needs six fresh strong samples for the next shake.
    state.strongCount = 0;
    state.windowStart = now;
    return true;
  }
  return false;
}

void SVShockViewController::resetDetection() {
  auto& state = shakeState();
  state.strongCount = 0;
  state.windowStart.reset();
}

// An empty function brings back the system's random source, so the stored one can be called
// without a check.
void SVShockViewController::setRandomSource(ShakeDraw::Random random) {
  shakeState().random = random ? std::move(random) : ShakeDraw::systemRandom();
}

// Passing no source makes the next draw use the relation store again.
void SVShockViewController::setRelationSource(std::optional<ShakeDraw::Source> source) {
  shakeState().source = std::move(source);
}

void SVShockViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVShockViewController>();
  std::weak_ptr<SVShockViewController> weak = self;
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVShockViewController::doBack);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // Screens above 480 points get the images with the "5" suffix and a hand placed lower, at 90
  // instead of 15.
  const bool tall = screen.height() > 480;
  view()->setBackgroundColor(ui::Color::rgb255(41, 41, 43));
  auto background = ui::ImageView::create(
      ui::Image::named(tall ? "shake_shake_background5.png" : "shake_shake_background.png"));
  background->setFrame(screen);
  view()->addSubview(background);
  handImage_ = ui::ImageView::create(ui::Image::named("a3.png"));
  handImage_->setFrame(ui::RectMake(0, tall ? 90 : 15, screen.width(), 480));
  std::vector<std::shared_ptr<ui::Image>> frames;
  // The sequence starts and ends on a3, the image shown at rest, so the hand swings both ways and
  // settles without a jump.
  for (const char* name : {"a3", "a2", "a1", "a2", "a3", "a4", "a5", "a4", "a3"}) frames.push_back(ui::Image::named(name));
  handImage_->setAnimationImages(frames);
  handImage_->setAnimationDuration(0.5);
  // Two runs of 0.5 s fill the one second between beginShake and the draw.
  handImage_->setAnimationRepeatCount(2);
  // Image views ignore touches by default; without this the swipes below would not arrive.
  handImage_->setUserInteractionEnabled(true);
  for (auto direction : {ui::SwipeGestureRecognizerDirectionLeft, ui::SwipeGestureRecognizerDirectionRight}) {
    // The page owns the hand and the hand owns the recognizer, so a strong capture here would keep
    // the page alive in a cycle.
    auto swipe = ui::GestureRecognizer::make<ui::SwipeGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
      if (auto page = weak.lock()) page->beginShake();
    });
    swipe->setDirection(direction);
    handImage_->addGestureRecognizer(swipe);
  }
  view()->addSubview(handImage_);
  auto green = ui::ImageView::create(ui::Image::named(tall ? "shake_shake_green5.png" : "shake_shake_green.png"));
  green->setFrame(screen);
  // This image covers the whole screen above the hand, so it has to let touches through to the
  // swipe recognizers.
  green->setUserInteractionEnabled(false);
  view()->addSubview(green);

  // Starts just below the screen's bottom edge, the position placePanel(false) gives, which
  // matches panelDown_ being true at first.
  panel_ = ui::View::create(ui::RectMake(0, screen.height(), kPanelWidth, screen.height() - 64));
  panel_->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.3));
  panel_->layer().setCornerRadius(10);
  panel_->layer().setBorderWidth(3);
  panel_->layer().setBorderColor(ui::Color::whiteColor());
  auto heading = ui::Label::create(ui::RectMake(0, 30, kPanelWidth, 30));
  heading->setText("同时在摇的好友");
  heading->setTextAlignment(ui::TextAlignment::Center);
  heading->setTextColor(ui::Color::whiteColor());
  heading->setBackgroundColor(ui::Color::clear());
  panel_->addSubview(heading);
  tableView_ = ui::TableView::create(ui::RectMake(0, 60, kPanelWidth, panel_->frame().height() - 60),
                                     ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  panel_->addSubview(tableView_);
  view()->addSubview(panel_);

  // Centred on the 320-point width: (320 - 57.5) / 2 = 131.25. It is added after the panel, so it
  // stays on top and can be tapped in both positions.
  dragger_ = ui::Button::create(ui::RectMake(131.25, screen.height() - 22.5, 57.5, 22.5));
  dragger_->setImage(ui::Image::named("shake_report_dragger_up_normal"), ui::ControlStateNormal);
  dragger_->addTarget(this, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->upAndDown();
  }, ui::ControlEventTouchUpInside);
  view()->addSubview(dragger_);

  sounds_[0] = soundNamed("shake_sound_male");
  sounds_[1] = soundNamed("shake_match");
  sounds_[2] = soundNamed("shake_nomatch");
  motion_ = device::MotionManager::create();
  startUpdates();
}

void SVShockViewController::startUpdates() {
  std::weak_ptr<SVShockViewController> weak = self<SVShockViewController>();
  motion_->setAccelerometerUpdateInterval(kUpdateInterval);
  // Samples arrive on the main queue, because a completed shake changes views at once. The weak
  // capture keeps the motion manager, which the page owns, from owning the page in turn.
  motion_->startAccelerometerUpdatesToQueue(rt::mainQueue(), [weak](const device::MotionManager::Sample& sample) {
    if (!isShake(sample)) return;
    if (auto page = weak.lock()) page->beginShake();
  });
}

void SVShockViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Applies the page's remembered bar state again, as another screen in the same navigation
  // controller may have changed it.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(hiddenNavi_, false);
  // On the first appearance viewDidLoad has already started the updates; this restarts them after
  // viewWillDisappear or a row tap stopped them.
  if (motion_ && !motion_->isAccelerometerActive()) startUpdates();
}

void SVShockViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  if (motion_) motion_->stopAccelerometerUpdates();
}

void SVShockViewController::setBarHidden(bool hidden) {
  hiddenNavi_ = hidden;
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(hidden, true);
}

// Moves the panel, its dragger and the table together and records the position in panelDown_. On a
// 568-point screen the raised panel is 524 high and the lowered one 504, so the table is resized
// to 464 or 444. When raised, the dragger's bottom edge meets the panel's top at 44.
void SVShockViewController::placePanel(bool up) {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  panelDown_ = !up;
  if (up) {
    panel_->setFrame(ui::RectMake(0, 44, kPanelWidth, screen.height() - 44));
    dragger_->setFrame(ui::RectMake(131.25, 44 - 22.5, 57.5, 22.5));
    dragger_->setImage(ui::Image::named("shake_report_dragger_down_normal"), ui::ControlStateNormal);
  } else {
    panel_->setFrame(ui::RectMake(0, screen.height(), kPanelWidth, screen.height() - 64));
    dragger_->setFrame(ui::RectMake(131.25, screen.height() - 22.5, 57.5, 22.5));
    dragger_->setImage(ui::Image::named("shake_report_dragger_up_normal"), ui::ControlStateNormal);
  }
  tableView_->setFrame(ui::RectMake(0, 60, kPanelWidth, panel_->frame().height() - 60));
}

void SVShockViewController::beginShake() {
  if (isAlreadyShake_) return;
  // Read before placePanel overwrites panelDown_. A shake from a lowered panel hides the bar; one
  // from a raised panel brings the bar back as the panel drops.
  const bool wasUp = !panelDown_;
  placePanel(false);
  setBarHidden(!wasUp);
  std::weak_ptr<void> target = self<SVShockViewController>();
  std::weak_ptr<SVShockViewController> weak = self<SVShockViewController>();
  rt::performAfterDelay(target, 1000ms, [weak] {
    if (auto page = weak.lock()) page->callbackShake();
  });
  // The fallback. Normally the draw runs at 1 s and its outcome at 2 s, and that outcome cancels
  // this request.
  rt::performAfterDelay(target, 3000ms, [weak] {
    if (auto page = weak.lock()) page->shackFailed();
  });
  playImageAndAudio();
  isAlreadyShake_ = true;
}

// Vibration and sound follow their own switches, while the hand moves whatever they say.
void SVShockViewController::playImageAndAudio() {
  if (reminder(true)) media::SystemSound::play(media::SystemSound::kVibrate);
  if (reminder(false) && sounds_[0]) media::SystemSound::play(sounds_[0]);
  handImage_->startAnimating();
}

ShakeDraw::People SVShockViewController::getShackListMaxNum() {
  const auto& state = shakeState();
  // Chosen at draw time, so a source set while the page is open applies to the next shake.
  const auto source = state.source ? *state.source : ShakeDraw::relationStore();
  const auto self = UserSession::currentUserId().value_or("");
  return ShakeDraw::drawFrom(ShakeDraw::candidates(source, state.random), self, state.random);
}

void SVShockViewController::callbackShake() {
  shakeListUserInfo_ = getShackListMaxNum();
  std::weak_ptr<SVShockViewController> weak = self<SVShockViewController>();
  const bool found = !shakeListUserInfo_.empty();
  // The result is fixed at the draw and announced a second later. An empty draw waits just as long
  // as a successful one.
  rt::performAfterDelay(std::weak_ptr<void>(weak.lock()), 1000ms, [weak, found] {
    auto page = weak.lock();
    if (!page) return;
    if (found) page->shackSuccess();
    else page->shackFailed();
  });
}

void SVShockViewController::shackSuccess() {
  // Comes first to withdraw the 3 s fallback, which would otherwise play the nothing-found sound
  // and bring the bar back over the raised panel.
  rt::cancelPreviousPerformRequests(this);
  if (reminder(false) && sounds_[1]) media::SystemSound::play(sounds_[1]);
  isAlreadyShake_ = false;
  tableView_->reloadData();
  // Scrolling to row 0 needs a row to exist, and this method can also be called from outside with
  // an empty list.
  if (!shakeListUserInfo_.empty()) {
    tableView_->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0), ui::TableViewScrollPosition::Top, false);
  }
  // With the panel still down, as beginShake leaves it, this toggle raises it and hides the bar.
  upAndDown();
}

// Ends a shake after an empty draw or through the fallback. The panel is left where it is.
void SVShockViewController::shackFailed() {
  rt::cancelPreviousPerformRequests(this);
  if (reminder(false) && sounds_[2]) media::SystemSound::play(sounds_[2]);
  isAlreadyShake_ = false;
  setBarHidden(false);
}

// Reverses the panel's position; the bar is hidden while the panel is up, because the raised panel
// reaches into the top of the screen.
void SVShockViewController::upAndDown() {
  const bool up = panelDown_;
  placePanel(up);
  setBarHidden(up);
}

void SVShockViewController::doBack() {
  if (motion_) motion_->stopAccelerometerUpdates();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVShockViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(shakeListUserInfo_.size());
}

std::optional<double> SVShockViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVShockViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("LianxiRenCell");
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "LianxiRenCell");
    auto avatar = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 8, 39, 39));
    avatar->setTag(kAvatarTag);
    avatar->layer().setCornerRadius(2);
    avatar->setClipsToBounds(true);
    cell->contentView()->addSubview(avatar);
    auto name = ui::Label::create(ui::RectMake(65, 15, 240, 20));
    name->setTag(kNameTag);
    name->setFont(ui::Font::boldSystemFont(15));
    name->setTextColor(ui::Color::black());
    cell->contentView()->addSubview(name);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  const auto& person = shakeListUserInfo_.at(static_cast<std::size_t>(indexPath.row));
  auto avatar = std::dynamic_pointer_cast<SVFZPhotoView>(cell->contentView()->viewWithTag(kAvatarTag));
  auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag));
  if (avatar) {
    // The placeholder goes in first, so a recycled cell does not show the former person's picture
    // when this one has no avatar address.
    avatar->setImage(ui::Image::named("svfz_icon_header"), false);
    // The avatar field may be absent or hold something other than a string; both are treated as no
    // address.
    const std::string url = person->avatar && person->avatar->is_string() ? person->avatar->get<std::string>() : "";
    if (!url.empty()) avatar->setImageURLForURL(url);
  }
  if (name) name->setText(person->userName());
  return cell;
}

void SVShockViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (shakeListUserInfo_.empty()) return;
  // Also clears hiddenNavi_, so the bar is still shown when the user returns from the person's
  // page.
  setBarHidden(false);
  if (motion_) motion_->stopAccelerometerUpdates();
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto person = shakeListUserInfo_.at(static_cast<std::size_t>(indexPath.row));
  InformationScreenInputs::push(navigationController(), [&](InformationScreenInputs& inputs) {
    inputs.type = InformationScreenInputs::kPersonPage;
    inputs.model = person;
  });
}
