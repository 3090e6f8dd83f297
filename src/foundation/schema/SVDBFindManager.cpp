#include "foundation/schema/SVDBFindManager.h"

#include "foundation/schema/SVRelationDBLookups.h"

std::shared_ptr<SVDBFindManager> SVDBFindManager::SObject() {
  return SVSharedInstance<SVDBFindManager>::get();
}

void SVDBFindManager::free() { SVSharedInstance<SVDBFindManager>::free(); }

std::optional<rt::Json> SVDBFindManager::doSelectIDMumberInfo(const std::string& userId) {
  auto controller = SVRelationDBLookups::makeMenberController();
  return controller ? controller->doDBSelectIDMumberInfo(userId) : std::nullopt;
}
