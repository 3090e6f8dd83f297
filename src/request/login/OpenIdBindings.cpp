/*
 * Keeps a one-to-one map from open id to user id in the user defaults, read afresh on each call.
 */
#include "request/login/OpenIdBindings.h"

#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"

bool OpenIdBindings::admits(const std::string& openId, const std::string& userId) {
  const rt::Json bindings = rt::UserDefaults::standard().dictionaryForKey(kDefaultsKey);
  if (!bindings.is_object()) return true;
  // With A bound to 1, the pairs A/1 and B/2 pass, while A/2 and B/1 match on one side only and
  // fail.
  for (const auto& [boundOpenId, boundUserId] : bindings.items()) {
    const bool sameOpenId = boundOpenId == openId;
    const bool sameUser = rt::stringValue(boundUserId) == userId;
    if (sameOpenId != sameUser) return false;
  }
  return true;
}

void OpenIdBindings::bind(const std::string& openId, const std::string& userId) {
  auto& defaults = rt::UserDefaults::standard();
  rt::Json bindings = defaults.dictionaryForKey(kDefaultsKey);
  if (!bindings.is_object()) bindings = rt::Json::object();
  rt::Json kept = rt::Json::object();
  for (const auto& [boundOpenId, boundUserId] : bindings.items()) {
    // With A bound to 1 and B to 2, binding A to 2 drops both entries and leaves A bound to 2.
    if (boundOpenId != openId && rt::stringValue(boundUserId) != userId)
      kept[boundOpenId] = boundUserId;
  }
  kept[openId] = userId;
  defaults.setObject(kDefaultsKey, kept);
  (void)defaults.synchronize();
}

// Tells a known open id from a new one, which admits can let through alike.
bool OpenIdBindings::isBound(const std::string& openId) {
  const rt::Json bindings = rt::UserDefaults::standard().dictionaryForKey(kDefaultsKey);
  return bindings.is_object() && bindings.contains(openId);
}
