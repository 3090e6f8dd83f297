#pragma once

// UserPostsInputs: what a screen hands to one user's post page
// ("SVFZUserViewController"), made by its typed name (kScreen, through
// ui::makeScreen) so that openers need not include the friend-zone screens:
// the user whose posts are shown, as the id number. The class registered
// under that name derives from ui::ViewController and from this. Main thread
// only.

#include <cstdint>

#include "platform/ui/controllers/ScreenName.h"

class UserPostsInputs {
 public:
  static inline const ui::ScreenName<UserPostsInputs> kScreen{"SVFZUserViewController"};
  virtual ~UserPostsInputs() = default;

  std::int64_t userID = 0;
};
