// Link taps in the running client: the teacher sent the parent four link
// messages (a page of the school's site over http, an https page elsewhere,
// a javascript: and a file: link). The parent's phone, signed in on its login
// screen, opens each card in the link viewer: the web pages go to the web
// engine (the site's page is drawn), the other two never reach it and the
// screen says "无法打开此链接" (tests/run/scripts/link-taps.script).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/ui/graphics/Image.h"
#include "proto/WireValues.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/DemoWorld.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A link message from one person to another, waiting on the message store.
void holdLink(backend::ImBackend& im, std::int64_t from, std::int64_t to, const std::string& title,
              const std::string& url) {
  auto link = SVLinkInfoChatMessageModel::create();
  link->linkInfoTitle = title;
  link->linkURL = url;
  link->fromUserID = static_cast<std::int32_t>(from);
  link->setToUserID(static_cast<std::int32_t>(to));
  backend::ImStoredMessage stored;
  stored.senderUserId = static_cast<std::uint32_t>(from);
  stored.acceptors = {static_cast<std::uint32_t>(to)};
  stored.messageType = wire::value(wire::MessageType::Chat);
  // Newer than the seeded messages, in the order held.
  static std::uint32_t order = 0;
  stored.createTime = static_cast<std::uint32_t>(
                          std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count()) +
                      order++;
  auto content = ChatMessageCoder::encode(*link);
  ASSERT_TRUE(content.ok()) << content.status().toString();
  stored.content = *content;
  im.directory().saveMessage(stored);
}

std::int64_t userOf(const run::DemoBackend& backend, const std::string& account) {
  for (const auto& person : backend.people())
    if (person.account == account) return person.userId;
  return 0;
}

// Share of dark pixels (text) in a picture's rows from top to bottom.
double inkShare(const std::string& png, int top, int bottom) {
  auto picture = ui::Image::imageWithContentsOfFile(png);
  if (!picture.ok()) return 0;
  const ui::Image& image = **picture;
  double dark = 0, all = 0;
  for (int y = top; y < std::min(bottom, image.pixelHeight()); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const ui::Rgba p = image.pixelAt(x, y);
      ++all;
      dark += p.r < 80 && p.g < 80 && p.b < 80;
    }
  }
  return all > 0 ? dark / all : 0;
}

TEST(LinkTapsRunTest, OnlyWebLinksReachTheEngineAndTheOthersSaySo) {
  auto backend = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(backend.ok()) << backend.status().toString();
  const auto teacher = userOf(**backend, "teacher");
  const auto parent = userOf(**backend, "parent");
  ASSERT_NE(teacher, 0);
  ASSERT_NE(parent, 0);
  const std::string site = (*backend)->config().siteBaseURL;
  holdLink((*backend)->im(), teacher, parent, "学校网页", site + run::DemoWorld::kEssayPath);
  holdLink((*backend)->im(), teacher, parent, "春游通知", "https://kelpa.example/spring-trip");
  holdLink((*backend)->im(), teacher, parent, "领奖页面", "javascript:alert(document.cookie)");
  holdLink((*backend)->im(), teacher, parent, "本机文件", "file:///etc/passwd");

  const fs::path home = testing_support::currentTestHome();
  const std::string hosts = (home / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(hosts, (*backend)->config().toJson().dump()).ok());
  std::ifstream in(testing_support::sourceDir() + "/tests/run/scripts/link-taps.script");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  for (auto at = script.find("@OUT@"); at != std::string::npos; at = script.find("@OUT@"))
    script.replace(at, 5, home.string());
  const std::string scriptFile = (home / "link-taps.script").string();
  ASSERT_TRUE(run::writePrivateFile(scriptFile, script).ok());

  // The web view's refusals are logged at info level, on standard error.
  const std::string logFile = (home / "phone.log").string();
  auto phone = run::ChildProcess::start("/usr/bin/env",
                                        {"KELPA_LOG_LEVEL=info", testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
                                         "--config", hosts, "--script", scriptFile, "--work-dir",
                                         (home / "phone").string()},
                                        {}, logFile);
  ASSERT_TRUE(phone.ok()) << phone.status().toString();
  std::vector<std::string> said;
  std::optional<int> ended;
  const auto deadline = std::chrono::steady_clock::now() + 180s;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    if (auto line = (*phone)->readLine(1s)) said.push_back(*line);
    ended = (*phone)->wait(0ms);
  }
  while (auto rest = (*phone)->readLine(100ms)) said.push_back(*rest);
  std::string all;
  for (const auto& line : said) all += line + "\n";
  std::ifstream logged(logFile);
  std::stringstream log;
  log << logged.rdbuf();
  all += log.str();
  ASSERT_EQ(ended, std::optional<int>(0)) << all;

  for (const char* scheme : {"javascript", "file"})
    EXPECT_NE(all.find("an address of scheme '" + std::string(scheme) + "' is not opened"), std::string::npos)
        << scheme << "\n" << all;
  for (const char* scheme : {"http", "https"})
    EXPECT_EQ(all.find("an address of scheme '" + std::string(scheme) + "' is not opened"), std::string::npos)
        << scheme;
  // The site's page drawn under the bar (64 points at scale 2): its title and text.
  EXPECT_GT(inkShare((home / "links-http.png").string(), 128, 800), 0.005) << "no page drawn";
}

}  // namespace
