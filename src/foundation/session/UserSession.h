#pragma once

// One object per signed-in user: it names the user and owns what lives only
// while that user is signed in (each area's manager, per-user stores). It is
// the one source of the signed-in user: the login road begins it (`begin`,
// also at launch for the sign-in kept from the last run), the logout road ends
// it (`endCurrent`), and everything else asks it (`current()`,
// `currentUserId()`). Areas above the foundation keep their per-user objects
// here by type:
//
//   chat::ChatManager& chat = session->component<chat::ChatManager>();
//
// makes the component on first use with `T(UserSession&)` and keeps it until
// the session ends; components end in the reverse order of their making. A
// session begun by `begin` starts with the foundation's per-user stores
// (`PerUserStores`), so they are let go when it ends, after every component
// made later.
//
// Callers hold the shared pointer only for the length of a call; a queue that
// outlives a call keeps a weak pointer.
//
// Tests of lower areas that run no login sign in through
// CurrentUser::installProvider: while a provider is installed, `current()`
// follows its answer, beginning and ending sessions as it changes.
//
// Thread-safe. A reset (rt::Singletons) ends the current session.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

class SVModelUserInfo;

class UserSession {
 public:
  explicit UserSession(std::string userId);
  ~UserSession();
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

  // Begins the session of the user and holds it; a held session of another
  // user ends first (its components end on this thread), one of the same
  // user is kept (a login that repeats the kept sign-in). Null, with nobody
  // signed in, for an id that is no safe path segment (SafePathName).
  static std::shared_ptr<UserSession> begin(const std::string& userId, const std::string& userName = {});
  // The session of the user signed in now, or null when nobody is.
  static std::shared_ptr<UserSession> current();
  // Ends the held session now: its components end on this thread while it is
  // still the current one (so the writes they finish reach this user's
  // stores), then nobody is signed in.
  static void endCurrent();
  // The id of the user signed in now; nothing when nobody is.
  static std::optional<std::string> currentUserId();
  // The signed-in user's name ("" when nobody is) and profile (null when
  // nobody is or none is stored).
  static std::string currentUserName();
  static std::shared_ptr<SVModelUserInfo> currentProfile();

  const std::string& userId() const { return userId_; }
  // The name the user shows as (the profile's real name at login).
  std::string userName() const;
  void setUserName(std::string name);
  // The user's profile row in the user store (name, avatar, switches, the
  // relation sync time); null when none is stored.
  std::shared_ptr<SVModelUserInfo> profile() const;

  // The component of type T, made with T(*this) on first use.
  template <class T>
  T& component() {
    void* made = find(typeid(T));
    if (made) return *static_cast<T*>(made);
    return *static_cast<T*>(adopt(typeid(T), [this]() -> Held {
      T* object = new T(*this);
      return Held{object, [](void* p) { delete static_cast<T*>(p); }};
    }));
  }

  // The component of type T if one was made, else null; never makes one.
  template <class T>
  T* existing() {
    return static_cast<T*>(find(typeid(T)));
  }

 private:
  void endComponents();
  static void endWhileCurrent(const std::shared_ptr<UserSession>& session);
  struct Held {
    void* object;
    void (*destroy)(void*);
  };

  void* find(std::type_index type);
  void* adopt(std::type_index type, const std::function<Held()>& make);

  const std::string userId_;
  mutable std::recursive_mutex mutex_;  // guards components_ and userName_; a maker may ask for another component
  std::vector<std::pair<std::type_index, Held>> components_;
  std::string userName_;
};
