#include "friendzone/FriendZoneServices.h"

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/runtime/core/Object.h"

namespace {

// Reaches the current notice store at every call, so it survives its resets.
class SVFriendZoneNotices : public RootFriendZone {
 public:
  void receivedNotify(const std::string& text) override { SVFDNewMsgNotify::getInstance()->receivedNotify(text); }
};

template <typename T>
void add(rt::ClassRegistry& registry) {
  if (!registry.isRegistered(T().className())) registry.registerClass<T>(T().className());
}

}  // namespace

void registerFriendZoneClasses() {
  auto& registry = rt::ClassRegistry::shared();
  add<SVFZResourceModel>(registry);
  add<SVFZResourceModels>(registry);
  add<SVFZResModel>(registry);
  add<SVFZMsgModel>(registry);
  add<SVFZMsgModels>(registry);
  add<SVFZContentModel>(registry);
  add<SVFZContentModels>(registry);
  add<SVFZSendMsgModel>(registry);
  add<SVFZImageUploadModel>(registry);
}

void installFriendZoneServices() {
  registerFriendZoneClasses();
  SVTcpRootOperation::setFriendZone(std::make_shared<SVFriendZoneNotices>());
}
