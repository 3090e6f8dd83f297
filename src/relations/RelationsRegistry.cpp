/*
 * Wires the relation area into the layers that reach it through registries and hooks. One function
 * registers model classes by name and installs the services; the other splits the shell's single
 * flag setter into a "fetched" hook for the synchroniser and a "cleared" hook for the list store.
 */
#include "relations/RelationsRegistry.h"

#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/legacy/SVMenberDBController.h"
#include "relations/list/RelationStoreFacade.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/notice/SVNotificationModel.h"
#include "relations/school/SVClassInfo.h"
#include "relations/school/SchoolInfoModel.h"

void registerRelationsClasses() {
  auto& registry = rt::ClassRegistry::shared();
  registry.registerClass<SVNotificationModel>("SVNotificationModel");
  registry.registerClass<SVNotificationModels>("SVNotificationModels");
  registry.registerClass<SVModelDiscussInfo>("SVModelDiscussInfo");
  registry.registerClass<SVClassInfo>("SVClassInfo");
  registry.registerClass<SchoolInfoModel>("SchoolInfoModel");
  SVChainDataController::installUserListRefreshMaker();
  installRelationStore();
  installRelationDBLookups();
}

void installRelationShellHooks(RelationShellHooks hooks) {
  auto setFlag = std::move(hooks.setHasFetchRelation);
  // An empty setter removes both hooks, so neither side keeps a wrapper around an empty function,
  // which would throw when called.
  if (!setFlag) {
    SVChainDataController::setRelationFetchFlagHook(nullptr);
    SVListDB::setRelationFetchFlagHook(nullptr);
    return;
  }
  // The shell's flag is main-queue state: a call from another thread goes there.
  auto onMain = [setFlag](bool fetched) {
    if (rt::isMainThread()) {
      setFlag(fetched);
    } else {
      rt::mainQueue()->async([setFlag, fetched] { setFlag(fetched); });
    }
  };
  // Both hooks share one setter and differ only in the value they bind.
  SVChainDataController::setRelationFetchFlagHook([onMain] { onMain(true); });
  SVListDB::setRelationFetchFlagHook([onMain] { onMain(false); });
}
