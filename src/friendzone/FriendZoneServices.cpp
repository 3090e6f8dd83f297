/*
 * Connects the friend zone to the rest of the program at launch. It registers the model classes
 * under the names they report, then hands the root operation an object that passes each notice
 * text on to SVFDNewMsgNotify.
 */
#include "friendzone/FriendZoneServices.h"

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/classcircle/SVCZCommentModel.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/classcircle/SVCZTopicModels.h"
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

// className is a member function, so a temporary T is made just to ask its name. A name already
// registered is skipped, which keeps the first registration on repeated calls.
template <typename T>
void add(rt::ClassRegistry& registry) {
  if (!registry.isRegistered(T().className())) registry.registerClass<T>(T().className());
}

}  // namespace

// A further model kept in the cache needs its own line here to be re-created by name.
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
  // The class circle's models, kept in the model cache.
  add<SVCZTalkModel>(registry);
  add<SVCZTalkModels>(registry);
  add<SVCZTopicModel>(registry);
  add<SVCZTopicModels>(registry);
  add<SVCZCommentModel>(registry);
}

void installFriendZoneServices() {
  registerFriendZoneClasses();
  // The forwarding object holds no state, so a new one can replace it without losing notices.
  SVTcpRootOperation::setFriendZone(std::make_shared<SVFriendZoneNotices>());
}
