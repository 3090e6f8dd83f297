#pragma once

// PublicSearchInputs: what an opener hands to the account and group search
// ("SVURPublicCodeSearchController"), made by its typed name through
// ui::makeScreen: `searchType` 0 searches public accounts, any other value
// groups; `pubType` is the kind of account (1 service, 2 subscription, 3
// any). Set before the screen loads. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class PublicSearchInputs {
 public:
  static inline const ui::ScreenName<PublicSearchInputs> kScreen{"SVURPublicCodeSearchController"};
  static constexpr int kSearchAccounts = 0;
  static constexpr int kSearchGroups = 1;
  static constexpr int kAnyAccount = 3;
  virtual ~PublicSearchInputs() = default;

  int searchType = kSearchAccounts;
  int pubType = 0;
};
