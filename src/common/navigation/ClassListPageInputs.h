#pragma once

// ClassListPageInputs: what a personal space hands to its class list
// ("SVMSClassListViewController"), made by its typed name (kScreen, through
// ui::makeScreen) so that the me screens need not include the relation
// screens: the id of the user whose space opened the list. The class
// registered under that name derives from ui::ViewController and from this.
// Main thread only.

#include <string>

#include "platform/ui/controllers/ScreenName.h"

class ClassListPageInputs {
 public:
  static inline const ui::ScreenName<ClassListPageInputs> kScreen{"SVMSClassListViewController"};
  virtual ~ClassListPageInputs() = default;

  std::string userId;
};
