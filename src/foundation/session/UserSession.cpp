#include "foundation/session/UserSession.h"

#include "foundation/files/SafePathName.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/PerUserStores.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct UserSessionSlot {
  std::mutex mutex;  // guards session and resetRegistered
  std::shared_ptr<UserSession> session;
  bool resetRegistered = false;
};

UserSessionSlot& sessionSlot() {
  return rt::untilExit<UserSessionSlot>();
}

// Call with the slot's mutex held.
void registerSessionReset(UserSessionSlot& s) {
  if (s.resetRegistered) return;
  s.resetRegistered = true;
  // A reset runs its hooks once: the next use registers again.
  rt::Singletons::registerReset([] {
    std::shared_ptr<UserSession> ended;
    {
      auto& r = sessionSlot();
      std::lock_guard<std::mutex> lock(r.mutex);
      r.resetRegistered = false;
      ended = std::move(r.session);
    }
    // The stores are singletons of their own and are reset with the rest.
    PerUserStores::ReleaseSkipped skip;
    ended.reset();
  });
}

}  // namespace

UserSession::UserSession(std::string userId) : userId_(std::move(userId)) {}

UserSession::~UserSession() { endComponents(); }

void UserSession::endComponents() {
  // Reverse order of making: a later component may use an earlier one.
  for (;;) {
    Held held{};
    {
      std::lock_guard<std::recursive_mutex> guard(mutex_);
      if (components_.empty()) return;
      held = components_.back().second;
      components_.pop_back();
    }
    held.destroy(held.object);
  }
}

// Ends `session`'s components while it is still the current one, so that the
// work they finish (a manager's queued writes) still reaches this user's
// stores, then lets it go from the slot.
void UserSession::endWhileCurrent(const std::shared_ptr<UserSession>& session) {
  if (!session) return;
  session->endComponents();
  auto& s = sessionSlot();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (s.session == session) s.session.reset();
}

std::shared_ptr<UserSession> UserSession::begin(const std::string& userId, const std::string& userName) {
  std::shared_ptr<UserSession> previous;
  bool held = false;
  {
    auto& s = sessionSlot();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.session && s.session->userId() != userId) previous = s.session;
    held = s.session && s.session->userId() == userId;
  }
  endWhileCurrent(previous);
  // A new session gets its first component before it is published and
  // outside the slot's lock: making a component takes the session's lock,
  // and components made under it ask for current() (the slot's lock).
  std::shared_ptr<UserSession> fresh;
  if (!held && SafePathName::isSafeSegment(userId)) {
    fresh = std::make_shared<UserSession>(userId);
    fresh->component<PerUserStores>();
  }
  std::shared_ptr<UserSession> ended;  // ends outside the lock
  std::shared_ptr<UserSession> result;
  {
    auto& s = sessionSlot();
    std::lock_guard<std::mutex> guard(s.mutex);
    registerSessionReset(s);
    if (s.session && s.session->userId() != userId) ended = std::move(s.session);
    if (fresh && !s.session) s.session = std::move(fresh);
    result = s.session;
  }
  ended.reset();
  if (fresh) {
    // Another begin of the user came first: this one lets go of nothing.
    PerUserStores::ReleaseSkipped skip;
    fresh.reset();
  }
  // The held session ended meanwhile (a logout on another thread): begin anew.
  if (!result && held) return begin(userId, userName);
  if (result && !userName.empty()) result->setUserName(userName);
  return result;
}

std::shared_ptr<UserSession> UserSession::current() {
  const auto provided = CurrentUser::provided();
  std::shared_ptr<UserSession> ended;  // ends outside the lock
  std::shared_ptr<UserSession> result;
  {
    auto& s = sessionSlot();
    std::lock_guard<std::mutex> guard(s.mutex);
    registerSessionReset(s);
    if (provided) {
      const std::optional<std::string>& userId = *provided;
      if (s.session && (!userId || s.session->userId() != *userId)) ended = std::move(s.session);
      if (userId && !s.session) s.session = std::make_shared<UserSession>(*userId);
    }
    result = s.session;
  }
  return result;
}

void UserSession::endCurrent() {
  std::shared_ptr<UserSession> ended;
  {
    auto& s = sessionSlot();
    std::lock_guard<std::mutex> guard(s.mutex);
    ended = s.session;
  }
  endWhileCurrent(ended);
}

std::optional<std::string> UserSession::currentUserId() {
  auto session = current();
  if (!session) return std::nullopt;
  return session->userId();
}

std::string UserSession::currentUserName() {
  auto session = current();
  return session ? session->userName() : std::string();
}

std::shared_ptr<SVModelUserInfo> UserSession::currentProfile() {
  auto session = current();
  return session ? session->profile() : nullptr;
}

std::string UserSession::userName() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return userName_;
}

void UserSession::setUserName(std::string name) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  userName_ = std::move(name);
}

std::shared_ptr<SVModelUserInfo> UserSession::profile() const {
  // The user store is the signed-in user's; a session that is no longer the
  // current one has no profile to show.
  if (currentUserId() != userId_) return nullptr;
  return SVUserDB::sharedInstance()->getUserInfo();
}

void* UserSession::find(std::type_index type) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (auto& [held, component] : components_) {
    if (held == type) return component.object;
  }
  return nullptr;
}

void* UserSession::adopt(std::type_index type, const std::function<Held()>& make) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (auto& [held, component] : components_) {
    if (held == type) return component.object;
  }
  Held made = make();
  components_.emplace_back(type, made);
  return made.object;
}
