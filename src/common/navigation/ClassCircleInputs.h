#pragma once

// ClassCircleInputs: what the discover tab hands to the class-circle feed
// ("SVCZMainViewController"), made by its typed name (kScreen, through
// ui::makeScreen): the feed's type ("class", or "user" with the user's id)
// and the title it is pushed with.
// The class registered under that name derives from ui::ViewController and
// from this. Main thread only.

#include <optional>
#include <string>

#include "platform/ui/controllers/ScreenName.h"

class ClassCircleInputs {
 public:
  static inline const ui::ScreenName<ClassCircleInputs> kScreen{"SVCZMainViewController"};
  virtual ~ClassCircleInputs() = default;

  std::string type;
  std::string title;
  // The user whose posts a "user" feed shows.
  std::optional<long long> userID;
};
