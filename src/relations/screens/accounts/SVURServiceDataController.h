#pragma once

// SVURServiceDataController: what the pages of the followed-accounts screen
// share: the accounts of the kind shown (`models`, nullptr when none), cut
// into pages of twelve, and the one shake flag of every tile. pageCount is
// (count + 11) / 12; modelsAtPageIndex(i) is a new list of the accounts
// 12i up to 12i + 12 (fewer on the last page), nullptr outside 0..pageCount-1.
//
// One process-wide instance (shareInstance), made on first use; the flag
// outlives the screen. Main thread only.

#include <memory>

#include "relations/model/SVModelPublic.h"

class SVURServiceDataController {
 public:
  static constexpr int kPageSize = 12;

  static std::shared_ptr<SVURServiceDataController> shareInstance();

  const std::shared_ptr<SVModelPublics>& models() const { return models_; }
  void setModels(std::shared_ptr<SVModelPublics> models) { models_ = std::move(models); }
  bool shakeStatus() const { return shakeStatus_; }
  void setShakeStatus(bool shake) { shakeStatus_ = shake; }

  int pageCount() const;
  std::shared_ptr<SVModelPublics> modelsAtPageIndex(int index) const;

 private:
  std::shared_ptr<SVModelPublics> models_;
  bool shakeStatus_ = false;
};
