#pragma once

// How the foundation learns who is signed in. The session store lives in a
// higher area (the request layer's SVUserController), which installs a provider
// answering its getCurrentUserId; the model cache, the user store and the
// schema database ask here at the moment they need the user, so they always
// work on the files of the user signed in at that moment.
//
// Thread-safe. A reset (rt::Singletons) removes the provider; without one
// nobody is signed in.

#include <functional>
#include <optional>
#include <string>

class CurrentUser {
 public:
  // The id of the signed-in user, or nothing when nobody is.
  using Provider = std::function<std::optional<std::string>()>;

  static void installProvider(Provider provider);
  // The provider's answer; nothing without a provider or for an id that is
  // no safe path segment (SafePathName): empty, "..", with a "/", ...
  static std::optional<std::string> currentUserId();
};
