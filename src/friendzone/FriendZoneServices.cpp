#include "friendzone/FriendZoneServices.h"

#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "im/root/SVTcpRootOperation.h"

namespace {

// Reaches the current notice store at every call, so it survives its resets.
class SVFriendZoneNotices : public RootFriendZone {
 public:
  void receivedNotify(const std::string& text) override { SVFDNewMsgNotify::getInstance()->receivedNotify(text); }
};

}  // namespace

void installFriendZoneServices() { SVTcpRootOperation::setFriendZone(std::make_shared<SVFriendZoneNotices>()); }
