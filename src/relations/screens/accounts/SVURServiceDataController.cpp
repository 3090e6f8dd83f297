/*
 * Cuts one shared account list into pages, working them out on each call so they follow the latest
 * setModels.
 */
#include "relations/screens/accounts/SVURServiceDataController.h"

#include <algorithm>

#include "foundation/support/SharedInstance.h"

std::shared_ptr<SVURServiceDataController> SVURServiceDataController::shareInstance() {
  return SharedInstance<SVURServiceDataController>::get();
}

int SVURServiceDataController::pageCount() const {
  const int count = models_ ? static_cast<int>(models_->count()) : 0;
  // Rounds up: 12 accounts give 23 / 12 = 1 page, 13 give 2, none give 0.
  return (count + kPageSize - 1) / kPageSize;
}

std::shared_ptr<SVModelPublics> SVURServiceDataController::modelsAtPageIndex(int index) const {
  // Without a list pageCount is 0, so this also guards models_ below.
  if (index < 0 || index >= pageCount()) return nullptr;
  auto page = SVModel::make<SVModelPublics>();
  const std::size_t from = static_cast<std::size_t>(index) * kPageSize;
  const std::size_t to = std::min(from + kPageSize, models_->count());
  for (std::size_t i = from; i < to; ++i) page->addObject(models_->objectAtIndex(i));
  return page;
}
