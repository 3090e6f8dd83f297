#pragma once

// AccountHistoryInputs: what an opener hands to a public account's history
// page ("SVURpublicHistoryViewController"), made by its typed name through
// ui::makeScreen: the account whose past messages are shown. Main thread
// only.

#include <memory>

#include "platform/ui/controllers/ScreenName.h"
#include "relations/model/SVModelPublic.h"

class AccountHistoryInputs {
 public:
  static inline const ui::ScreenName<AccountHistoryInputs> kScreen{"SVURpublicHistoryViewController"};
  virtual ~AccountHistoryInputs() = default;

  std::shared_ptr<SVModelPublic> account;
};
