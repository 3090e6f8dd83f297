#pragma once

// AlbumListInputs: what a screen hands to one user's album list
// ("SVMSPhotoListViewController"), made by its typed name (kScreen, through
// ui::makeScreen) so that openers need not include the me screens: the user
// whose albums are listed, as the id text. The class registered under that
// name derives from ui::ViewController and from this. Main thread only.

#include <string>

#include "platform/ui/controllers/ScreenName.h"

class AlbumListInputs {
 public:
  static inline const ui::ScreenName<AlbumListInputs> kScreen{"SVMSPhotoListViewController"};
  virtual ~AlbumListInputs() = default;

  std::string userId;
};
