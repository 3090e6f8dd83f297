/*
 * Puts the listed model classes into the shared runtime class registry, passing over names already
 * present, so that objects can later be made from a stored class name.
 */
#include "me/space/SpaceModels.h"

#include "me/space/SVBlogCommet.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SVUserBlog.h"
#include "platform/runtime/core/Object.h"

namespace me {
namespace {

template <typename T>
void add(rt::ClassRegistry& registry) {
  // The name comes from a default-constructed temporary, so T needs a default constructor.
  const std::string name = T().className();
  if (!registry.isRegistered(name)) registry.registerClass<T>(name);
}

}  // namespace

void registerSpaceModels() {
  auto& registry = rt::ClassRegistry::shared();
  add<SVModelRoomInfo>(registry);
  add<SVRoomDataModel>(registry);
  add<SVRoomAlbumListModel>(registry);
  add<SVRoomAlbumListModels>(registry);
  add<SVUserBlog>(registry);
  add<SVUserBlogs>(registry);
  add<SVPohtoList>(registry);
  add<SVPohtoLists>(registry);
  add<SVBlogCommet>(registry);
  add<SVBlogReplay>(registry);
  add<SVBlogCommets>(registry);
}

}  // namespace me
