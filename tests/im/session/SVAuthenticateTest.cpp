/*
 * Pins down how a credential becomes a session-check request and how the reply becomes a result
 * code, without opening a connection. The first test builds a packet from a filled credential and
 * reads its model back. The second feeds hand-made replies to the static result reader. The last
 * follows values from the session manager into the credential it hands out.
 */
#include "im/core/SVAuthenticate.h"

#include <gtest/gtest.h>

#include "im/core/tcp/SVCorePacket.h"
#include "im/session/SVKPManager.h"
#include "proto/SessionCheck.pb.h"
#include "proto/WireValues.h"

namespace {

// The request says "all" whatever the credential's scope holds, and carries
// no client key.
TEST(SVAuthenticateTest, TheRequestCarriesTheIdentityScopeAllAndNoKey) {
  auto credentials = SVAuthenticate::create();
  credentials->setClientID(100018);
  credentials->setClientKey("secret-key");
  credentials->setOpenID("open");
  credentials->setAccessToken("access");
  credentials->setTerminaltype(2);
  credentials->setScope("none");
  credentials->setEncryptType(2);

  auto packet = credentials->authenticatePacket();
  EXPECT_EQ(packet->mainType(), 4000u);
  EXPECT_EQ(packet->encryptType(), 2);
  EXPECT_EQ(packet->sessionID(), 0);
  auto request = packet->dataModelAs<wire::sessionCheckReq>();
  // Stops the test here when the model is missing or of another type, since the lines below
  // dereference it.
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->IsInitialized());
  EXPECT_EQ(request->dwclientid(), 100018u);
  EXPECT_EQ(request->stropenid(), "open");
  EXPECT_EQ(request->straccesstoken(), "access");
  EXPECT_EQ(request->dwtermtype(), 2u);
  EXPECT_EQ(request->strscope(), "all");
  // Searches the whole serialized request, so the key would be found in whichever string field it
  // had slipped into.
  EXPECT_EQ(request->SerializeAsString().find("secret-key"), std::string::npos);
}

TEST(SVAuthenticateTest, ResultOfTheReply) {
  // With nullopt the packet keeps its command but gets no data model.
  auto ack = [](uint32_t command, std::optional<uint32_t> result) {
    auto packet = SVCorePacket::packetWithType(command);
    if (result) {
      auto model = std::make_shared<wire::sessionCheckAck>();
      model->set_dwresult(*result);
      packet->setDataModel(model);
    }
    return packet;
  };
  struct Case {
    std::shared_ptr<SVCorePacket> packet;
    int32_t result;
  };
  // A server result passes through unchanged, so 7 stays 7. The 9001 row carries result 0 and
  // still expects -1, so a zero under another command can't pass for success.
  const Case cases[] = {
      {ack(4001, 0), 0},
      {ack(4001, 7), 7},
      {ack(4001, std::nullopt), -1},  // a payload that did not decode
      {ack(9001, 0), -1},             // another command
      {nullptr, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SVAuthenticate::authenticatedResult(c.packet), c.result);
}

// Every connection that authenticates takes its credential from the session.
TEST(SVAuthenticateTest, SessionCredentialComesFromTheManager) {
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(100018, "key", 2);
  manager->setOpenID("open");
  manager->setAccessToken("access");
  auto credentials = manager->sessionAuthenticate();
  EXPECT_EQ(credentials->clientID(), 100018u);
  EXPECT_EQ(credentials->clientKey(), "key");
  EXPECT_EQ(credentials->openID(), "open");
  EXPECT_EQ(credentials->accessToken(), "access");
  EXPECT_EQ(credentials->terminaltype(), 2u);
  // Nothing above sets a cipher on the manager; 0 is what its credential must report.
  EXPECT_EQ(credentials->encryptType(), 0);
}

}  // namespace
