// Two phones on one stand-in, driven through their screens: the parent sends
// the teacher a doodle over a photo, a snap-and-annotate recording with voice
// over a camera still, and a picture from the album; the teacher's phone
// shows the pictures within the screen, opens the doodle in the image
// browser, and replays the recording with the photo under its strokes.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/graphics/Image.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestPaths.h"
#include "tools/run/ChildProcess.h"
#include "tools/run/DemoBackend.h"
#include "tools/run/PrivateFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr double kPhoneWidth = 320;

// The script of the source tree with @OUT@ made the test's folder.
std::string drawScript(const std::string& name, const fs::path& out) {
  std::ifstream in(testing_support::sourceDir() + "/tests/run/scripts/" + name);
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  for (auto at = script.find("@OUT@"); at != std::string::npos; at = script.find("@OUT@"))
    script.replace(at, 5, out.string());
  const fs::path written = out / name;
  EXPECT_TRUE(run::writePrivateFile(written.string(), script).ok());
  return written.string();
}

// Runs one phone's script against the hosts; its lines, and whether it ended well.
bool runScriptedPhone(const std::string& hosts, const std::string& script, const fs::path& work,
              std::vector<std::string>& said) {
  auto phone = run::ChildProcess::start(testing_support::pathFromEnvironment("KELPA_RUN_PROGRAM"),
                                        {"--config", hosts, "--script", script, "--work-dir", work.string()});
  if (!phone.ok()) {
    said.push_back(phone.status().toString());
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + 300s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto line = (*phone)->readLine(1s);
    if (line) said.push_back(*line);
    if (auto ended = (*phone)->wait(0ms)) {
      while (auto rest = (*phone)->readLine(100ms)) said.push_back(*rest);
      return *ended == 0;
    }
  }
  said.push_back("the phone did not end within 300 s");
  return false;
}

std::string phoneSaid(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// Shares of red ink and of photo (neither near white, nor black, nor red) in
// the rows from top to bottom of a screen picture, in pixels.
struct ScreenInk {
  double red = 0;
  double photo = 0;
};
ScreenInk screenInk(const std::string& png, int top, int bottom) {
  auto picture = ui::Image::imageWithContentsOfFile(png);
  if (!picture.ok()) return {};
  const ui::Image& image = **picture;
  double red = 0, photo = 0, all = 0;
  for (int y = top; y < std::min(bottom, image.pixelHeight()); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const ui::Rgba p = image.pixelAt(x, y);
      ++all;
      // Red, also where a thin stroke scaled down is blended with what is
      // under it (the pen is one point wide).
      if (p.r > 150 && p.r - p.g > 20 && p.r - p.b > 20) {
        ++red;
      } else if (!(p.r > 235 && p.g > 235 && p.b > 235) && !(p.r < 20 && p.g < 20 && p.b < 20)) {
        ++photo;
      }
    }
  }
  return all > 0 ? ScreenInk{red / all, photo / all} : ScreenInk{};
}

TEST(DrawAndSendTest, DrawingsAndPicturesReachTheOtherPhoneWholeAndWithinTheScreen) {
  auto backend = run::DemoBackend::start(run::DemoBackend::Data::School);
  ASSERT_TRUE(backend.ok()) << backend.status().toString();
  const fs::path home = testing_support::currentTestHome();
  const std::string hosts = (home / "hosts.json").string();
  ASSERT_TRUE(run::writePrivateFile(hosts, (*backend)->config().toJson().dump()).ok());

  std::vector<std::string> sent;
  ASSERT_TRUE(runScriptedPhone(hosts, drawScript("draw-send.script", home), home / "sender", sent)) << phoneSaid(sent);
  std::vector<std::string> received;
  ASSERT_TRUE(runScriptedPhone(hosts, drawScript("draw-receive.script", home), home / "receiver", received))
      << phoneSaid(received);

  // Every view of every picture bubble lies within the screen's width.
  const std::regex frame(R"(^( *)(\S+) \{(-?[\d.]+),(-?[\d.]+),([\d.]+),([\d.]+)\})");
  int pictures = 0;
  std::size_t bubbleIndent = std::string::npos;
  for (const auto& line : received) {
    std::smatch m;
    if (!std::regex_search(line, m, frame)) continue;
    const std::size_t indent = m[1].length();
    if (m[2] == "SVChatPicture") {
      ++pictures;
      bubbleIndent = indent;
    } else if (bubbleIndent != std::string::npos && indent <= bubbleIndent) {
      bubbleIndent = std::string::npos;
    }
    if (bubbleIndent == std::string::npos || m[2] == "SVChatPicture") continue;
    const double x = std::stod(m[3]), width = std::stod(m[5]);
    EXPECT_GE(x, 0) << line;
    EXPECT_LE(x + width, kPhoneWidth) << line;
  }
  EXPECT_GE(pictures, 2) << "the doodle and the album's picture" << phoneSaid(received);

  // The doodle in the image browser, and the recording replayed: the photo
  // under red strokes, between the bars (64 and 48 points, at scale 2).
  for (const char* screen : {"r-browser.png", "r-viewer.png"}) {
    SCOPED_TRACE(screen);
    const ScreenInk ink = screenInk((home / screen).string(), 128, 1136 - 96);
    EXPECT_GT(ink.red, 0.0005) << "no strokes";
    EXPECT_GT(ink.photo, 0.05) << "no photo under the strokes";
  }
}

}  // namespace
