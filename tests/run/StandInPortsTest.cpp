// The run command's stand-in listens where it did last time: a first start
// chooses free ports below the system's ephemeral range, they are kept beside
// its data and taken again when free; one another program holds is left to
// choose anew, and said.

#include "tools/run/StandInPorts.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"

namespace {

std::vector<int> allOf(const run::DemoBackend::Ports& p) {
  return {p.http.api,         p.http.graph,          p.http.upload,        p.http.images,   p.http.registration,
          p.http.resources,   p.http.web,            p.im.loginPort,       p.im.serverListPort, p.im.fileEntryPort,
          p.im.imPort,        p.im.messageStorePort, p.im.fileEnterPort,   p.im.fileServerPort};
}

TEST(StandInPortsTest, AFirstStartChoosesFreePortsThatTheNextStartsTakeAgain) {
  const std::string folder = testing_support::currentTestHome().string();
  std::vector<std::string> notes;
  const auto first = run::StandInPorts::wanted(folder, notes);
  const auto ports = allOf(first);
  EXPECT_EQ(std::set<int>(ports.begin(), ports.end()).size(), ports.size()) << "each service its own";
  for (int port : ports) {
    EXPECT_GE(port, 10000);
    EXPECT_LT(port, run::StandInPorts::ephemeralStart()) << "never one the system hands out unasked";
    EXPECT_TRUE(run::StandInPorts::isFree(static_cast<std::uint16_t>(port))) << port;
  }
  // Unreadable, the file is as good as none: the same choice.
  std::ofstream(folder + "/ports.json") << "{";
  EXPECT_EQ(allOf(run::StandInPorts::wanted(folder, notes)), ports);
  EXPECT_TRUE(notes.empty());

  ASSERT_TRUE(run::StandInPorts::keep(folder, first).ok());
  EXPECT_EQ(allOf(run::StandInPorts::wanted(folder, notes)), ports);
  EXPECT_TRUE(notes.empty());

  // Another program listens on the images port, with SO_REUSEPORT as the
  // stand-in's own servers do, so a second bind would not fail by itself.
  asio::io_context io;
  asio::ip::tcp::acceptor other(io);
  other.open(asio::ip::tcp::v4());
  other.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
  other.bind({asio::ip::address_v4::loopback(), static_cast<unsigned short>(first.http.images)});
  other.listen();
  const auto wanted = run::StandInPorts::wanted(folder, notes);
  EXPECT_EQ(wanted.http.images, 0) << "chosen anew";
  EXPECT_EQ(wanted.http.web, first.http.web);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(std::to_string(first.http.images)), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("images"), std::string::npos) << notes[0];
}

TEST(StandInPortsTest, AKeptEntryThatIsNoPortIsChosenAnew) {
  const std::string folder = testing_support::currentTestHome().string();
  std::ofstream(folder + "/ports.json") << R"({"images": "80", "web": -1, "api": 70000, "graph": 1.5})";
  std::vector<std::string> notes;
  const auto wanted = run::StandInPorts::wanted(folder, notes);
  for (int port : allOf(wanted)) EXPECT_EQ(port, 0);
  EXPECT_TRUE(notes.empty());
}

}  // namespace
