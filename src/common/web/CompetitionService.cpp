/*
 * Keeps the one installed competition service in a process-wide slot: install replaces what was
 * there, and installed shares ownership of it, or gives null before any install.
 */
#include "common/web/CompetitionService.h"

#include "foundation/support/SharedInstance.h"

namespace {

struct CompetitionServiceSlot {
  std::shared_ptr<CompetitionService> service;
};

}  // namespace

void CompetitionService::install(std::shared_ptr<CompetitionService> service) {
  SharedInstance<CompetitionServiceSlot>::get()->service = std::move(service);
}

std::shared_ptr<CompetitionService> CompetitionService::installed() {
  return SharedInstance<CompetitionServiceSlot>::get()->service;
}
