/*
 * Answers a friend lookup through a controller made for that call. No controller and no matching
 * row both come back as nothing, so callers cannot tell them apart.
 */
#include "foundation/schema/SVDBFindManager.h"

#include "foundation/schema/RelationDBLookups.h"

std::shared_ptr<SVDBFindManager> SVDBFindManager::SObject() {
  return SharedInstance<SVDBFindManager>::get();
}

void SVDBFindManager::free() { SharedInstance<SVDBFindManager>::free(); }

std::optional<rt::Json> SVDBFindManager::doSelectIDMumberInfo(const std::string& userId) {
  auto controller = RelationDBLookups::makeMenberController();
  return controller ? controller->doDBSelectIDMumberInfo(userId) : std::nullopt;
}
