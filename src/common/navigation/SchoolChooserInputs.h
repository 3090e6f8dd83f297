#pragma once

// SchoolChooserInputs: what a screen hands to the school chooser
// ("SVSelectSchoolViewController"), made by its typed name (kScreen, through
// ui::makeScreen) so that openers need not include the account screens:
// the chooser's type, kFromSettings for a chooser with a way back. The class
// registered under that name derives from ui::ViewController and from this.
// Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class SchoolChooserInputs {
 public:
  static inline const ui::ScreenName<SchoolChooserInputs> kScreen{"SVSelectSchoolViewController"};
  static constexpr int kAfterLogin = 1;
  static constexpr int kFromSettings = 2;
  virtual ~SchoolChooserInputs() = default;

  int type = 0;
};
