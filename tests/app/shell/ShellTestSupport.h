#pragma once

// What the shell and account screen tests share: a signed-in user record, an alert delegate that records the
// buttons pressed, and a counter of one notification name.

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/account/SVUserLoginViewController.h"
#include "foundation/model/account/SVModelUser.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "request/session/SVUserController.h"

namespace shell_test {

// The stored account record of a signed-in user, and its session resumed as
// at launch.
inline void signInRecord(const std::string& userId, const std::string& password = "secret1") {
  auto record = SVModelUser::create();
  record->userId = userId;
  record->password = password;
  SVUserController::SObject()->addUserInfo(record);
  SVUserController::SObject()->resumeKeptSession();
}

inline bool topIsLoginScreen(const std::shared_ptr<ui::NavigationController>& navigation) {
  return std::dynamic_pointer_cast<SVUserLoginViewController>(navigation->topViewController()) != nullptr;
}

// Counts the posts of one name on the default centre, with their objects.
class NotificationCounter {
 public:
  explicit NotificationCounter(std::string name) {
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& note) {
      objects.push_back(note.object);
    });
  }
  ~NotificationCounter() { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  NotificationCounter(const NotificationCounter&) = delete;
  NotificationCounter& operator=(const NotificationCounter&) = delete;

  std::size_t count() const { return objects.size(); }
  std::vector<std::shared_ptr<rt::Object>> objects;
};

}  // namespace shell_test
