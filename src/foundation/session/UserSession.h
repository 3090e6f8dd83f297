#pragma once

// One object per signed-in user: it names the user and owns what lives only
// while that user is signed in (each area's manager, per-user stores). Areas
// above the foundation keep their per-user objects here by type:
//
//   chat::ChatManager& chat = session->component<chat::ChatManager>();
//
// makes the component on first use with `T(UserSession&)` and keeps it until
// the session ends; components end in the reverse order of their making.
//
// `current()` follows the signed-in user that CurrentUser reports: when that
// user changes (or nobody is signed in any more) the held session ends and a
// new one begins for the new user. Callers hold the shared pointer only for
// the length of a call; a queue that outlives a call keeps a weak pointer.
//
// Thread-safe. A reset (rt::Singletons) ends the current session.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

class UserSession {
 public:
  explicit UserSession(std::string userId);
  ~UserSession();
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

  // The session of the user signed in now, or null when nobody is.
  static std::shared_ptr<UserSession> current();
  // Ends the held session now (its components end on this thread).
  static void endCurrent();

  const std::string& userId() const { return userId_; }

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
  struct Held {
    void* object;
    void (*destroy)(void*);
  };

  void* find(std::type_index type);
  void* adopt(std::type_index type, const std::function<Held()>& make);

  const std::string userId_;
  std::recursive_mutex mutex_;  // guards components_; a maker may ask for another component
  std::vector<std::pair<std::type_index, Held>> components_;
};
