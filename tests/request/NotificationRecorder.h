#pragma once

// Records the notifications of the given names posted on the default centre,
// in order, with their object's description and user info. Observes from
// construction to destruction; use it on one thread.

#include <string>
#include <vector>

#include "platform/runtime/events/NotificationCenter.h"

namespace request_test {

class NotificationRecorder {
 public:
  struct Posted {
    std::string name;
    std::string object;  // the object's description; "" for none
    rt::Json userInfo;
  };

  explicit NotificationRecorder(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& n) {
        posted.push_back(Posted{n.name, n.object ? n.object->description() : "", n.userInfo});
      });
    }
  }
  ~NotificationRecorder() { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : posted) out.push_back(p.name);
    return out;
  }
  bool has(const std::string& name) const {
    for (const auto& p : posted) {
      if (p.name == name) return true;
    }
    return false;
  }

  std::vector<Posted> posted;
};

}  // namespace request_test
