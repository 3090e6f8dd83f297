/*
 * Registers for push by reading or making a token on disk, then reports the outcome in a block on
 * the main queue. The registered flag changes during the call, before the handlers hear of it. A
 * reset drops handlers, types and a planned failure but does not touch the token file.
 */
#include "platform/device/PushRegistration.h"

#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"

namespace device {

namespace {
constexpr const char* kPushTokenFileName = "PushDeviceToken";
}

PushRegistration& PushRegistration::shared() {
  struct Holder {
    PushRegistration registration;
    rt::ResetHook hook{[this] { registration = PushRegistration(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.registration;
}

void PushRegistration::registerForRemoteNotificationTypes(unsigned types) {
  registerUserNotificationSettings(types);
  registerForRemoteNotifications();
}

rt::Result<std::string> PushRegistration::deviceToken() {
  const auto path = rt::Home::shared().library() / kPushTokenFileName;
  // A file that can't be read or has another length counts as missing, and a new token replaces
  // it.
  if (auto stored = rt::Files::readAll(path); stored.ok() && stored->size() == kTokenLength) return *stored;
  std::string token = rt::randomBytes(kTokenLength);
  if (auto written = rt::Files::writeAtomically(path, token); !written.ok()) return written;
  return token;
}

void PushRegistration::registerForRemoteNotifications() {
  std::optional<rt::Status> failure;
  // The swap empties nextFailure_, so a planned failure hits one registration only.
  failure.swap(nextFailure_);
  std::string token;
  if (!failure) {
    auto made = deviceToken();
    if (made.ok()) {
      token = *made;
    } else {
      failure = made.status();
    }
  }
  registered_ = !failure;
  // Copied, so the block does not need this object, and handlers set later do not receive this
  // answer.
  auto handlers = handlers_;
  rt::mainQueue()->async([handlers, failure, token] {
    if (failure) {
      if (handlers.didFail) handlers.didFail(*failure);
    } else if (handlers.didRegister) {
      handlers.didRegister(token);
    }
  });
}

void PushRegistration::deliverRemoteNotification(const rt::Json& userInfo) {
  if (handlers_.didReceive) handlers_.didReceive(userInfo);
}

}  // namespace device
