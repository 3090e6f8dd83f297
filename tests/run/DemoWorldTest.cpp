#include "tools/run/DemoWorld.h"

#include <gtest/gtest.h>

#include <map>

#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/run/DemoBackend.h"

namespace {

// The school world as the interactive run serves it: four people who log in
// with the demo password and the conversations waiting for
// each of them as offline messages.
TEST(DemoWorldTest, EveryoneLogsInWithTheDemoPasswordAndFindsTheirWaitingMessages) {
  auto demo = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(demo.ok()) << demo.status().toString();
  auto& backend = **demo;
  std::map<std::string, run::DemoPerson> people;
  for (const auto& person : backend.people()) people[person.account] = person;
  ASSERT_EQ(people.size(), 4u);

  auto& directory = backend.im().directory();
  for (const auto& [account, person] : people) {
    const auto user = directory.userNamed(account);
    ASSERT_TRUE(user) << account;
    EXPECT_EQ(user->password, run::DemoWorld::kPassword);
    EXPECT_EQ(user->userId, static_cast<std::uint32_t>(person.userId));
  }

  // Waiting messages per person, each a text that decodes.
  const std::map<std::string, std::uint32_t> waiting = {
      {"teacher", 2}, {"parent", 4}, {"parent2", 1}, {"pupil", 1}};
  for (const auto& [account, count] : waiting) {
    const auto page = directory.offlineMessages(static_cast<std::uint32_t>(people[account].userId),
                                                false, false, 50);
    EXPECT_EQ(page.waiting, count) << account;
    for (const auto& message : page.messages) {
      const auto model = ChatMessageCoder::decode(message.content);
      ASSERT_TRUE(model.ok()) << account << ": " << model.status().toString();
      const auto text = std::dynamic_pointer_cast<SVTextChatMessaegModel>(*model);
      ASSERT_TRUE(text) << account;
      EXPECT_FALSE(text->content.empty()) << account;
    }
  }
  EXPECT_EQ(backend.config().loginPort, backend.im().config().loginPort);
}

}  // namespace
