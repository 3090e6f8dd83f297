#pragma once

// The foundation's shorthand for the signed-in user's id: the model cache,
// the stores and the folders ask here at the moment they need the user, so
// they always work on the files of the user signed in at that moment. The
// answer is the held UserSession's user: the session is the one source.
//
// A provider stands in for the login in tests of lower areas: while one is
// installed, the session follows its answer (see UserSession). The client
// itself installs none; it begins and ends sessions at login and logout.
//
// Thread-safe. A reset (rt::Singletons) removes the provider.

#include <functional>
#include <optional>
#include <string>

class CurrentUser {
 public:
  // The id of the signed-in user, or nothing when nobody is.
  using Provider = std::function<std::optional<std::string>()>;

  // Tests only: the session follows the provider's answer.
  static void installProvider(Provider provider);
  // The held session's user id; nothing when nobody is signed in.
  static std::optional<std::string> currentUserId();

  // The installed provider's answer (nothing for an id that is no safe path
  // segment: empty, "..", with a "/", ...); nothing at all without a
  // provider. Asked by UserSession::current().
  static std::optional<std::optional<std::string>> provided();
};
