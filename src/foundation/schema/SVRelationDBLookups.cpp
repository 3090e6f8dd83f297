/*
 * Keeps two replaceable factory functions in one process-wide, mutex-guarded record and hands out
 * what they make. The make functions copy the wanted factory under the lock and call it after
 * releasing it, so a factory may itself come back here without deadlock. Before install has run,
 * and again after a singleton reset, they answer null.
 */
#include "foundation/schema/SVRelationDBLookups.h"

#include <mutex>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/UntilExit.h"

namespace {

struct Makers {
  std::mutex mutex;  // guards the makers
  SVRelationDBLookups::MenberMaker menber;
  SVRelationDBLookups::GroupInfoMaker groupInfo;
  bool resetRegistered = false;
};

Makers& makers() {
  return rt::untilExit<Makers>();
}

}  // namespace

void SVRelationDBLookups::install(MenberMaker menber, GroupInfoMaker groupInfo) {
  auto& m = makers();
  std::lock_guard<std::mutex> guard(m.mutex);
  m.menber = std::move(menber);
  m.groupInfo = std::move(groupInfo);
  // The hook clears this flag together with the makers, so repeated installs add no second hook,
  // yet the first install after a reset registers anew.
  if (!m.resetRegistered) {
    m.resetRegistered = true;
    rt::Singletons::registerReset([] {
      auto& reset = makers();
      std::lock_guard<std::mutex> lock(reset.mutex);
      reset.menber = nullptr;
      reset.groupInfo = nullptr;
      reset.resetRegistered = false;
    });
  }
}

std::shared_ptr<SVMenberDBLookup> SVRelationDBLookups::makeMenberController() {
  MenberMaker maker;
  {
    std::lock_guard<std::mutex> guard(makers().mutex);
    maker = makers().menber;
  }
  return maker ? maker() : nullptr;
}

std::shared_ptr<SVGroupInfoDBLookup> SVRelationDBLookups::makeGroupInfoController() {
  GroupInfoMaker maker;
  {
    std::lock_guard<std::mutex> guard(makers().mutex);
    maker = makers().groupInfo;
  }
  return maker ? maker() : nullptr;
}
