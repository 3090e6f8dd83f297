#pragma once

// FavoritesScreenInputs: what a screen hands to the favourites
// ("QVStoreViewController"), made by its typed name (kScreen, through
// ui::makeScreen): the list's type, kSendToChat (0) when the chat input bar
// opens it to send a favourite into the conversation it came from, kBrowse
// (1) from the me tab. The class registered under that name derives from
// ui::ViewController and from this. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class FavoritesScreenInputs {
 public:
  static constexpr const char* kClassName = "QVStoreViewController";
  static inline const ui::ScreenName<FavoritesScreenInputs> kScreen{kClassName};
  static constexpr int kSendToChat = 0;
  static constexpr int kBrowse = 1;
  virtual ~FavoritesScreenInputs() = default;

  int type = 0;
};
