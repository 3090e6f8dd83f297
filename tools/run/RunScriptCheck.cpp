// run_script_check: the checks of the run command that need the program
// itself, as ctest runs them.
//
//   run_script_check script KELPA_RUN SCRIPT OUT_DIR [--window]
//     runs the script through the run command in OUT_DIR (with its own
//     temporary folder), fails when the run fails, when a picture under
//     OUT_DIR/screens is not a phone screen (640 x 1136 pixels) or is blank
//     (every pixel the same), when the login and root pictures are missing,
//     or when the run left its work folder behind.
//   run_script_check private DIR
//     fails when anything under DIR (DIR included) can be read by others than
//     its owner.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/graphics/ImageCodec.h"
#include "tools/run/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 1136;

int fail(const std::string& why) {
  std::cerr << "FAILED: " << why << "\n";
  return 1;
}

// Empty when the file is a phone screen that shows something; the fault otherwise.
std::string checkPicture(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const auto image = ui::ImageCodec::decodePng(bytes.str());
  if (!image.ok()) return "cannot be decoded: " + image.status().message();
  const auto& picture = **image;
  if (picture.pixelWidth() != kScreenWidth || picture.pixelHeight() != kScreenHeight) {
    return "is " + std::to_string(picture.pixelWidth()) + " x " +
           std::to_string(picture.pixelHeight()) + " pixels, not " + std::to_string(kScreenWidth) +
           " x " + std::to_string(kScreenHeight);
  }
  const auto& pixels = picture.argb32();
  for (const auto pixel : pixels) {
    if (pixel != pixels.front()) return {};
  }
  return "is blank (every pixel the same)";
}

int checkScript(const std::string& program, const std::string& script, const fs::path& out,
                bool window) {
  std::error_code error;
  fs::remove_all(out, error);
  const fs::path screens = out / "screens";
  const fs::path temporary = out / "tmp";
  fs::create_directories(screens);
  fs::create_directories(temporary);
  // The run's pictures land in OUT_DIR/screens, its work folder in OUT_DIR/tmp,
  // the stand-in it shares with phones run beside it under OUT_DIR/data.
  fs::current_path(out);
  setenv("TMPDIR", temporary.c_str(), 1);
  setenv("KELPA_DATA_HOME", (out / "data").c_str(), 1);
  std::vector<std::string> arguments = {"--script", script};
  if (window) arguments.push_back("--window");
  auto child = run::ChildProcess::start(program, arguments);
  if (!child.ok()) return fail(child.status().message());
  const auto deadline = std::chrono::steady_clock::now() + 90s;
  while (auto line = (*child)->readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
             deadline - std::chrono::steady_clock::now()))) {
    std::cout << *line << "\n";
  }
  const auto code = (*child)->wait(5s);
  if (!code) return fail("the run command did not end");
  if (*code != 0) return fail("the run command ended with " + std::to_string(*code));

  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(screens)) {
    if (entry.path().extension() != ".png") continue;
    ++pictures;
    if (const auto fault = checkPicture(entry.path()); !fault.empty()) {
      return fail(entry.path().filename().string() + " " + fault);
    }
    std::cout << "checked " << entry.path().filename().string() << "\n";
  }
  for (const char* needed : {"login.png", "root.png"}) {
    if (!fs::exists(screens / needed)) return fail(std::string("no ") + needed + " was written");
  }
  if (!fs::is_empty(temporary))
    return fail("the run left its work folder in " + temporary.string());
  std::cout << pictures << " pictures checked\n";
  return 0;
}

int checkPrivate(const fs::path& root) {
  std::error_code error;
  if (!fs::exists(root, error)) return fail(root.string() + " does not exist");
  std::vector<fs::path> paths = {root};
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    paths.push_back(it->path());
  }
  for (const auto& path : paths) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) continue;
    if ((status.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
      return fail(path.string() + " has mode " + mode + ": others than its owner may read it");
    }
  }
  std::cout << paths.size() << " entries under " << root.string() << " are owner-only\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 4 && args[0] == "script") {
    return checkScript(args[1], args[2], args[3], args.size() > 4 && args[4] == "--window");
  }
  if (args.size() == 2 && args[0] == "private") return checkPrivate(args[1]);
  std::cerr << "usage: run_script_check script KELPA_RUN SCRIPT OUT_DIR [--window] | private DIR\n";
  return 2;
}
