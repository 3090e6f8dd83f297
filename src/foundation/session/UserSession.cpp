#include "foundation/session/UserSession.h"

#include "foundation/session/CurrentUser.h"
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

}  // namespace

UserSession::UserSession(std::string userId) : userId_(std::move(userId)) {}

UserSession::~UserSession() {
  // Reverse order of making: a later component may use an earlier one.
  while (!components_.empty()) {
    Held held = components_.back().second;
    components_.pop_back();
    held.destroy(held.object);
  }
}

std::shared_ptr<UserSession> UserSession::current() {
  std::optional<std::string> userId = CurrentUser::currentUserId();
  std::shared_ptr<UserSession> ended;  // ends outside the lock
  std::shared_ptr<UserSession> result;
  {
    auto& s = sessionSlot();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!s.resetRegistered) {
      s.resetRegistered = true;
      rt::Singletons::registerReset([] { UserSession::endCurrent(); });
    }
    if (s.session && (!userId || s.session->userId() != *userId)) ended = std::move(s.session);
    if (userId && !s.session) s.session = std::make_shared<UserSession>(*userId);
    result = s.session;
  }
  return result;
}

void UserSession::endCurrent() {
  std::shared_ptr<UserSession> ended;
  {
    auto& s = sessionSlot();
    std::lock_guard<std::mutex> guard(s.mutex);
    ended = std::move(s.session);
  }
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
