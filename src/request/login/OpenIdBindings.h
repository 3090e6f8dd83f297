#pragma once

// OpenIdBindings: the user id each IM open id signed in as on this device,
// learnt from logins by user id and kept in the user defaults across logouts.
// The IM login answers an open id and no user id: a login by user id is
// answered for that user by the IM login itself (the automatic login at each
// launch goes so), while a login by account name learns its user from the
// profile. Such a profile is held to what the bindings know: the user its
// open id signed in as, and no user who signed in under another open id; an
// open id unknown here is confirmed by the login controller with the IM login.
//
// Static operations over the user defaults; thread-safe as they are.

#include <string>

class OpenIdBindings {
 public:
  static constexpr const char* kDefaultsKey = "KelpaOpenIdBindings";

  // False when the open id signed in as another user, or the user under
  // another open id.
  static bool admits(const std::string& openId, const std::string& userId);
  // Whether the open id signed in as a user here.
  static bool isBound(const std::string& openId);
  // Binds the open id to the user, dropping any other binding of either.
  static void bind(const std::string& openId, const std::string& userId);
};
