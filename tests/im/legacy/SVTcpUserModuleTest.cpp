/*
 * Feeds hand-built packets to a user module and checks which reply parser, if any, each pair of
 * command and sub type reaches. The recording subclass swaps the four parsers for ones that log a
 * word, so routing is tested without parsing a body.
 */
#include "im/legacy/SVTcpUserModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "im/legacy/SVTcpChannel.h"
#include "im/legacy/SVTcpPacket.h"

namespace {

class RecordingUserModule : public SVTcpUserModule {
 public:
  void parseTokenReportResponse(const Packet&) override { heard.push_back("token"); }
  void parseLogoutResponse(const Packet&) override { heard.push_back("logout"); }
  void parseOnlineUserResponse(const Packet&) override { heard.push_back("online"); }
  void parseChangeStatusResponse(const Packet&) override { heard.push_back("status"); }
  std::vector<std::string> heard;  // module queue only
};

// Replies are told apart by sub type, and only under command 1001.
TEST(SVTcpUserModule, RepliesAreRoutedBySubTypeOfCommand1001) {
  struct Case {
    uint32_t command, subType;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {1001, 6, {"token"}}, {1001, 2, {"logout"}}, {1001, 3, {"online"}}, {1001, 5, {"status"}},
      {1001, 4, {}},        {1001, 0, {}},         {1002, 6, {}},         {2003, 3, {}},
  };
  auto module = SVTcpModule::create<RecordingUserModule>();
  auto channel = SVTcpChannel::create();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.subType));
    // Clearing, delivering and comparing share one block on the module queue, so a parser must run
    // before the delivery call returns to be counted. An empty list means no parser may run.
    module->moduleQueue()->sync([&] {
      module->heard.clear();
      module->svTcpChannelDidReceivePacket(channel, SVTcpPacket::packetWithType(c.command, c.subType));
      EXPECT_EQ(module->heard, c.heard);
    });
  }
}

}  // namespace
