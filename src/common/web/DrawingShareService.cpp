/*
 * Holds the installed drawing sender in a shared slot of its own; a later install replaces it, and
 * callers must test installed() for null before sending.
 */
#include "common/web/DrawingShareService.h"

#include "foundation/support/SharedInstance.h"

namespace {

struct DrawingShareServiceSlot {
  std::shared_ptr<DrawingShareService> service;
};

}  // namespace

void DrawingShareService::install(std::shared_ptr<DrawingShareService> service) {
  SharedInstance<DrawingShareServiceSlot>::get()->service = std::move(service);
}

std::shared_ptr<DrawingShareService> DrawingShareService::installed() {
  return SharedInstance<DrawingShareServiceSlot>::get()->service;
}
