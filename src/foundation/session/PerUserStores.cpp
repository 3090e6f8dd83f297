/*
 * Ties the release of the per-user stores to an object's lifetime: the destructor does it, unless
 * a ReleaseSkipped is alive on the same thread.
 */
#include "foundation/session/PerUserStores.h"

#include "foundation/cache/SVCachedModel.h"
#include "foundation/files/SVPhotosManager.h"
#include "foundation/store/SVSqliteMgr.h"

namespace {

// A count rather than a flag, so nested skips last until the outermost ends.
thread_local int gPerUserReleaseSkipped = 0;

}  // namespace

PerUserStores::PerUserStores(UserSession& /*session*/) {}

PerUserStores::~PerUserStores() {
  if (gPerUserReleaseSkipped > 0) return;
  SVSqliteMgr::sharedInstance()->clearSharedInstance();
  SVCachedModel::clearCacheAll();
  SVPhotosManager::SObject()->releaseUser();
}

PerUserStores::ReleaseSkipped::ReleaseSkipped() { ++gPerUserReleaseSkipped; }
PerUserStores::ReleaseSkipped::~ReleaseSkipped() { --gPerUserReleaseSkipped; }
