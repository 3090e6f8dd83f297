/*
 * Keeps the English module's session in one slot per process and builds from its fields the query
 * texts that module requests carry. The client address has its own lock because its look-up can
 * block for long, and callers fetching the session should not wait behind it. Playback runs
 * through audio_Play, which replaces the player, starts the repeating timer and lays the ring over
 * the button. Each tick then moves the ring, and either audio_stop or the player's end callback
 * stops the timer and lets the button go.
 */
#include "english/session/SVKECSXYY.h"

#include <mutex>
#include <optional>

#include "english/session/SVKECSGetHost.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/graphics/ImageResources.h"
#include "platform/ui/views/Button.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace {

// Everything process-wide sits here, so one reset hook can clear it. The hook takes mutex first
// and ipMutex second; code that needs both must keep that order or it can deadlock.
struct SessionSlot {
  std::mutex mutex;  // guards session
  std::shared_ptr<SVKECSXYY> session;
  std::mutex ipMutex;  // guards clientIp
  std::optional<std::string> clientIp;
  rt::ResetHook resetHook{[] {
    auto& s = slot();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.session.reset();
    std::lock_guard<std::mutex> ipGuard(s.ipMutex);
    s.clientIp.reset();
  }};

  static SessionSlot& slot() { return rt::untilExit<SessionSlot>(); }
};

}  // namespace

std::shared_ptr<SVKECSXYY> SVKECSXYY::shareSingleton() {
  auto& s = SessionSlot::slot();
  // Armed before the guard is taken, because the hook's own function locks the same mutex.
  s.resetHook.arm();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (!s.session) s.session = std::make_shared<SVKECSXYY>();
  return s.session;
}

std::string SVKECSXYY::client_id() const { return role == 1 ? kStudentClientId : kOtherClientId; }

std::string SVKECSXYY::clientip() const {
  auto& s = SessionSlot::slot();
  s.resetHook.arm();
  // Held across the look-up so that a second reader waits for the one answer.
  std::lock_guard<std::mutex> guard(s.ipMutex);
  if (!s.clientIp) s.clientIp = SVKECSGetHost().getUserOutsideIP().value_or(kFallbackClientIp);
  return *s.clientIp;
}

OAuthValues SVKECSXYY::oauthValues() const {
  OAuthValues values;
  values.clientID = client_id();
  values.accessToken = access_token;
  values.openID = openid;
  values.expiresIn = expires_in;
  values.refreshToken = refresh_token;
  return values;
}

OAuthQueryOptions SVKECSXYY::oauthOptions() const {
  OAuthQueryOptions options;
  options.oauthVersion = "2.a";
  // This may run the blocking address look-up, so the first query built in a process can wait on
  // the network.
  options.clientIP = clientip();
  return options;
}

std::string SVKECSXYY::userInfoQuery(OAuthQuery::Escaping escaping) const {
  return userInfoQuery(oauthValues(), escaping);
}

std::string SVKECSXYY::userInfoQuery(OAuthValues values, OAuthQuery::Escaping escaping) const {
  using F = OAuthQuery::Field;
  // Overrides whatever id the caller's values hold: for role 2, oauthValues() gives 854201, yet
  // this query goes out with 544943. The values are a by-value copy, so the caller's stay as they
  // were.
  values.clientID = kStudentClientId;
  return OAuthQuery::text(values,
                          {F::kClientID, F::kOAuthVersion, F::kScope, F::kClientIP, F::kAccessToken, F::kExpiresIn,
                           F::kRefreshToken, F::kTokenType, F::kOpenID},
                          escaping, oauthOptions());
}

std::string SVKECSXYY::listQuery() const {
  using F = OAuthQuery::Field;
  return OAuthQuery::text(oauthValues(), {F::kClientID, F::kClientIP, F::kOpenID, F::kAccessToken},
                          OAuthQuery::Escaping::kEachValue, oauthOptions());
}

std::string SVKECSXYY::teacherSignature(const std::string& accessToken, OAuthQuery::Escaping escaping) {
  using F = OAuthQuery::Field;
  OAuthValues values;
  values.accessToken = accessToken;
  values.clientID = kOtherClientId;
  // With a fixed client address the signature needs neither the session nor the address look-up,
  // so it never blocks on that.
  return OAuthQuery::text(values, {F::kAccessToken, F::kClientIP, F::kClientID}, escaping,
                          OAuthQueryOptions::withClientIP("1"));
}

bool SVKECSXYY::audio_Play(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ui::Image>& playImage,
                           std::string_view audio) {
  // Stopped before the new bytes are decoded, so the previous sound ends even when the new one
  // turns out to be unplayable.
  if (myPlayer_) myPlayer_->stop();
  auto made = audio::AudioPlayer::initWithData(audio);
  if (!made.ok()) {
    // Nothing to play: no ring, no timer, the button stays as its screen left it.
    myPlayer_.reset();
    stopTimer();
    if (cirle_) cirle_->removeFromSuperview();
    playButton_.reset();
    return false;
  }
  if (!button) return false;
  button->setTag(1);
  button->setImage(playImage, ui::ControlStateNormal);
  myPlayer_ = made.value();
  // Player and timer get only weak references to the session. These work only while a shared_ptr
  // owns it, as shareSingleton arranges.
  myPlayer_->setDelegate(weak_from_this());
  myPlayer_->play();
  stopTimer();
  timer_ = rt::Timer::create(std::chrono::milliseconds(100), true, nullptr,
                             rt::weakCallback(weak_from_this(), &SVKECSXYY::updateProgressCircle));
  // Gives the first tick at once instead of after 100 ms; without a ring yet, as on the first
  // playback, that tick does nothing.
  timer_->fire();
  if (!cirle_) cirle_ = ui::View::make<SVKECSmyCircle>(button->bounds());
  button->addSubview(cirle_);
  // The ring was sized for the first button it was made for, so it is fitted again to each later
  // one.
  cirle_->setFrame(button->bounds());
  playButton_ = button;
  return true;
}

void SVKECSXYY::audio_stop() {
  // Pausing keeps the player in myPlayer_, so its position and duration can still be read
  // afterwards.
  if (myPlayer_ && myPlayer_->isPlaying()) {
    myPlayer_->pause();
    if (cirle_) cirle_->removeFromSuperview();
  }
  stopTimer();
  playButton_.reset();
}

void SVKECSXYY::updateProgressCircle() {
  // A duration of zero would make the division below meaningless. Otherwise 3 s into a 12 s sound
  // gives 0.25.
  if (!cirle_ || !myPlayer_ || myPlayer_->duration() <= 0) return;
  cirle_->setProgress(myPlayer_->currentTime() / myPlayer_->duration());
  cirle_->setNeedsDisplay();
}

void SVKECSXYY::audioPlayerDidFinishPlaying(audio::AudioPlayer& /*player*/, bool /*successfully*/) {
  // One last update while the player is still at hand, since no tick follows once the timer is
  // stopped.
  updateProgressCircle();
  stopTimer();
  if (playButton_) {
    // The image depends on status as it is when the sound ends, not as it was when playback began.
    playButton_->setImage(ui::ImageResources::shared().imageNamed(status == 1 ? kPausedImageForStatus1 : kPausedImage),
                          ui::ControlStateNormal);
  }
  playButton_.reset();
}

bool SVKECSXYY::timerRunning() const { return timer_ && timer_->isValid(); }

void SVKECSXYY::stopTimer() {
  // Invalidated rather than just released, so that the end of the repeats does not hang on who
  // else holds the timer.
  if (timer_) timer_->invalidate();
  timer_.reset();
}
