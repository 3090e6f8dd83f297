/*
 * Fills the shared class registry with the foundation models, so that they can be created again
 * from a stored class name. List classes and the classes of their elements are registered
 * separately; a model added to this area needs its own line here before it can be found by name.
 */
#include "foundation/FoundationRegistry.h"

#include "foundation/model/SVModels.h"
#include "foundation/model/account/SVModelInfo.h"
#include "foundation/model/account/SVModelModifyTime.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/model/me/SVModelMember.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/pinyin/SVURKeyModel.h"
#include "platform/runtime/core/Object.h"

namespace {

// Builds a temporary T just to ask for its class name, so T must be default-constructible. The
// name comes from the object itself, which keeps the registered key the same as what className()
// returns.
template <typename T>
void add(rt::ClassRegistry& registry) {
  registry.registerClass<T>(T().className());
}

}  // namespace

void registerFoundationClasses() {
  auto& registry = rt::ClassRegistry::shared();
  add<SVModel>(registry);
  add<SVModels>(registry);
  add<SVBoxedValue>(registry);
  add<SVTableModel>(registry);
  add<SVModelUser>(registry);
  add<SVModelUsers>(registry);
  add<SVModelInfo>(registry);
  add<SVModelModifyTime>(registry);
  add<SVModelUserInfo>(registry);
  add<SVModelMeInfo>(registry);
  add<SVModelMember>(registry);
  add<SVModelMembers>(registry);
  add<SVModelClassMember>(registry);
  add<SVModelClassMembers>(registry);
  add<SVModelPhotos>(registry);
  add<SVModelMessages>(registry);
  add<SVModelDiscussInfos>(registry);
  add<SVURKeyModel>(registry);
  add<SVURKeyModels>(registry);
}
