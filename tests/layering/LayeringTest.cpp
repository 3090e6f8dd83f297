// The floors of the tree and which floors each may include. Every
// `#include "..."` of src/, platform/ and tools/ is read; an include that the
// table below does not allow fails the test, naming the file and the line.
// Screens have a rule of their own: they include no store or request
// internals (the internals and the present exceptions are further down).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using FloorSet = std::set<std::string>;

FloorSet layeringUnion(std::initializer_list<FloorSet> sets) {
  FloorSet all;
  for (const auto& s : sets) all.insert(s.begin(), s.end());
  return all;
}

const FloorSet kPlatform{"platform/runtime", "platform/ui", "platform/net", "platform/media",
                         "platform/device", "platform/camera", "platform/contacts",
                         "platform/location", "platform/map"};
// The IM sub-layers, lowest first: transport core, messages, modules and file
// transfer, session, message centre, root operation.
const FloorSet kImCore{"im/core"};
const FloorSet kImMessages = layeringUnion({kImCore, {"im/message"}});
const FloorSet kImModules = layeringUnion({kImMessages, {"im/module", "im/file"}});
const FloorSet kImSession = layeringUnion({kImModules, {"im/session"}});
const FloorSet kImCenter = layeringUnion({kImSession, {"im/center"}});
const FloorSet kIm = layeringUnion({kImCenter, {"im/root"}});
// The data side of the feature areas; an area's screens are "<area>/screens".
const FloorSet kDataAreas{"relations", "chat", "friendzone", "location", "english", "me", "apps"};
const FloorSet kBelowAreas = layeringUnion({kPlatform, {"foundation", "proto"}, kIm, {"request"}});
FloorSet layeringScreens() {
  FloorSet screens;
  for (const auto& area : kDataAreas) screens.insert(area + "/screens");
  return screens;
}
const FloorSet kScreens = layeringScreens();
const FloorSet kApp{"app/events", "app/account", "app/shell", "app/tabbar", "app/update", "app/welcome"};

// floor -> the floors it may include (its own always allowed).
std::map<std::string, FloorSet> layeringTable() {
  std::map<std::string, FloorSet> t;
  t["platform/runtime"] = {};
  t["platform/ui"] = {"platform/runtime"};
  t["platform/net"] = {"platform/runtime"};
  t["platform/media"] = {"platform/runtime"};
  t["platform/device"] = {"platform/runtime"};
  // The audio player (decodes MP3 in chunks, plays on the runtime clock and the sound device).
  t["platform/audio"] = {"platform/runtime", "platform/media"};
  // The address book and SMS composer stand-ins.
  t["platform/contacts"] = {"platform/runtime"};
  // The desktop window shows the ui layer's screen; only programs include it.
  t["platform/window"] = {"platform/runtime", "platform/ui"};
  // The camera and photo-album stand-ins hand pictures over as ui images.
  t["platform/camera"] = {"platform/runtime", "platform/ui"};
  // The location manager and geocoder; the map view and place search draw and
  // answer from their demo town.
  t["platform/location"] = {"platform/runtime"};
  t["platform/map"] = {"platform/runtime", "platform/ui", "platform/location"};
  t["foundation"] = kPlatform;
  t["proto"] = {"platform/runtime"};
  t["im/core"] = layeringUnion({kPlatform, {"proto"}});
  t["im/legacy"] = layeringUnion({kPlatform, {"proto"}, kImCore});
  t["im/message"] = layeringUnion({kPlatform, {"proto"}, kImCore});
  // Modules read server XML through foundation's bounded reader.
  t["im/module"] = layeringUnion({kPlatform, {"proto", "foundation"}, kImMessages});
  t["im/file"] = layeringUnion({kPlatform, {"proto", "foundation"}, kImMessages});
  t["im/session"] = layeringUnion({kPlatform, {"proto", "foundation"}, kImModules});
  t["im/center"] = layeringUnion({kPlatform, {"proto", "foundation"}, kImSession});
  t["im/root"] = layeringUnion({kPlatform, {"proto", "foundation"}, kImCenter});
  t["im/fuzz"] = layeringUnion({kPlatform, {"proto"}, kImMessages});
  t["request"] = layeringUnion({kPlatform, {"foundation", "proto"}, kIm});
  for (const auto& area : kDataAreas) t[area] = kBelowAreas;
  // The relations' older user list and verification requests start and
  // listen to the older TCP stack.
  t["relations"].insert("im/legacy");
  // The English module's session owns the module's shared audio player.
  t["english"].insert("platform/audio");
  // Common reads the IM layers: the session (client id, tokens) for the shared
  // URL helpers, the message centre and file transfer for chat pictures.
  t["common"] = layeringUnion({kPlatform, {"foundation", "request"}, kIm});
  // The voice-note views that posts, notices and the class circle share play on the audio player.
  t["common"].insert("platform/audio");
  // Screens reach the screens of other areas by class name or notification only.
  for (const auto& area : kDataAreas)
    t[area + "/screens"] = layeringUnion({kBelowAreas, kDataAreas, {"common"}});
  t["chat/screens"].insert("platform/audio");  // the voice bubbles' shared player
  // The mock exam and its review play question audio and recordings on the player.
  t["english/screens"].insert("platform/audio");
  // The drawing board: above common (whose DrawingBoardInputs it implements),
  // below the shell; screens of other areas make it by class name only.
  t["drawing"] = layeringUnion({kBelowAreas, {"common", "platform/audio"}});
  // The drawing and camera screens, over the board; opened by class name.
  t["drawing/screens"] = layeringUnion({t["drawing"], {"drawing"}});
  const FloorSet belowApp = layeringUnion({kBelowAreas, kDataAreas, {"common", "drawing", "drawing/screens"}, kScreens});
  t["app/events"] = belowApp;
  t["app/account"] = layeringUnion({belowApp, {"app/events"}});
  // The shell's pieces: the tab bar, the update check and the welcome pages.
  for (const char* piece : {"app/tabbar", "app/update", "app/welcome"}) t[piece] = belowApp;
  t["app/shell"] = layeringUnion({belowApp, {"app/events", "app/account", "app/tabbar", "app/update", "app/welcome"}});
  t["tools/pinyin"] = {};
  t["tools/backend"] = layeringUnion({kPlatform, {"proto"}, kImMessages});
  t["tools/run"] = layeringUnion({belowApp, kApp, {"tools/backend", "platform/window"}});
  // The crawler drives the client as the run command does, with its stand-in.
  t["tools/crawler"] = layeringUnion({belowApp, kApp, {"tools/backend", "tools/run"}});
  // The speech evaluator records from the microphone; the English module's
  // read-aloud adapter and screens use it, and the run command may choose it.
  t["platform/speech"] = {"platform/runtime", "platform/media"};
  for (const char* floor : {"english", "english/screens", "tools/run"}) t[floor].insert("platform/speech");
  t["tools/run"].insert("platform/audio");  // the run command reads the sound files it feeds the microphone
  return t;
}

// The floor of a file, from its path relative to the repository root.
std::string layeringFloorOf(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
  if (parts.size() < 3) return path;
  if (parts[0] == "platform" || parts[0] == "tools") return parts[0] + "/" + parts[1];
  if (parts[0] != "src") return path;
  const std::string& area = parts[1];
  if (area == "im" || area == "app") return area + "/" + parts[2];
  if (parts.size() > 3 && parts[2] == "screens") return area + "/screens";
  return area;
}

struct LayeringViolation {
  std::string where;  // file:line
  std::string what;
};

// Checks the includes of one file (path relative to the root, its text).
std::vector<LayeringViolation> layeringCheckFile(const std::string& path, const std::string& text,
                                                 const std::map<std::string, FloorSet>& table) {
  static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<LayeringViolation> found;
  const std::string from = layeringFloorOf(path);
  const auto allowed = table.find(from);
  std::stringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, includeLine)) continue;
    const std::string included = m[1];
    const std::string where = path + ":" + std::to_string(number);
    if (included.starts_with("src/")) {
      found.push_back({where, "includes \"" + included + "\": client includes start below src/"});
      continue;
    }
    std::string target;
    if (included.starts_with("platform/") || included.starts_with("tools/")) {
      target = included;
    } else if (included.find('/') == std::string::npos) {
      target = fs::path(path).parent_path().string() + "/" + included;
    } else {
      target = "src/" + included;
    }
    const std::string to = layeringFloorOf(target);
    if (to == from) continue;
    if (allowed == table.end()) {
      found.push_back({where, "the folder of this file has no floor in the table"});
    } else if (!allowed->second.contains(to)) {
      found.push_back(
          {where, "includes \"" + included + "\": floor " + from + " may not include " + to});
    }
  }
  return found;
}

std::string layeringDescribe(const std::vector<LayeringViolation>& violations) {
  std::string out;
  for (const auto& v : violations) out += v.where + ": " + v.what + "\n";
  return out;
}

TEST(LayeringTest, EveryIncludeFollowsAnAllowedEdge) {
  const fs::path root = testing_support::sourceDir();
  const auto table = layeringTable();
  std::vector<LayeringViolation> violations;
  int files = 0;
  for (const char* top : {"src", "platform", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".cc")) continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      const auto found =
          layeringCheckFile(fs::relative(entry.path(), root).generic_string(), text.str(), table);
      violations.insert(violations.end(), found.begin(), found.end());
      ++files;
    }
  }
  EXPECT_GT(files, 300);
  EXPECT_TRUE(violations.empty()) << layeringDescribe(violations);
}

TEST(LayeringTest, NamesFileAndLineOfAForbiddenInclude) {
  const auto table = layeringTable();
  struct Case {
    std::string path;
    std::string text;
    std::string expected;  // empty: allowed
  };
  const std::vector<Case> cases{
      {"src/im/core/tcp/Socket.cpp", "#include <memory>\n\n#include \"im/module/SVCoreModule.h\"\n",
       "src/im/core/tcp/Socket.cpp:3: includes \"im/module/SVCoreModule.h\": floor im/core may not "
       "include im/module\n"},
      {"src/im/module/login/Login.cpp", "#include \"im/session/SVKPManager.h\"\n",
       "src/im/module/login/Login.cpp:1: includes \"im/session/SVKPManager.h\": floor im/module "
       "may not include "
       "im/session\n"},
      {"src/chat/screens/Chat.h", "  #  include \"relations/screens/Book.h\"\n",
       "src/chat/screens/Chat.h:1: includes \"relations/screens/Book.h\": floor chat/screens may "
       "not include "
       "relations/screens\n"},
      {"src/app/account/Login.cpp", "#include \"app/shell/SVRootViewController.h\"\n",
       "src/app/account/Login.cpp:1: includes \"app/shell/SVRootViewController.h\": floor "
       "app/account may not "
       "include app/shell\n"},
      {"src/request/Req.cpp", "#include \"src/proto/Login.pb.h\"\n",
       "src/request/Req.cpp:1: includes \"src/proto/Login.pb.h\": client includes start below "
       "src/\n"},
      {"src/newarea/Thing.cpp", "#include \"foundation/X.h\"\n",
       "src/newarea/Thing.cpp:1: the folder of this file has no floor in the table\n"},
      {"platform/ui/View.cpp", "#include \"platform/net/Http.h\"\n",
       "platform/ui/View.cpp:1: includes \"platform/net/Http.h\": floor platform/ui may not "
       "include platform/net\n"},
      // The drawing board is made by class name: chat screens never include it,
      // and it includes no feature area.
      {"src/chat/screens/conversation/Viewer.cpp", "#include \"drawing/board/DrawingBoard.h\"\n",
       "src/chat/screens/conversation/Viewer.cpp:1: includes \"drawing/board/DrawingBoard.h\": floor "
       "chat/screens may not include drawing\n"},
      {"src/drawing/board/DrawingBoard.cpp", "#include \"chat/store/SVChatDB.h\"\n",
       "src/drawing/board/DrawingBoard.cpp:1: includes \"chat/store/SVChatDB.h\": floor drawing may not "
       "include chat\n"},
      // Allowed: downward edges, the same floor, a neighbour in the same folder.
      {"src/drawing/board/DrawingBoard.h",
       "#include \"common/navigation/DrawingBoardInputs.h\"\n#include \"platform/audio/AudioPlayer.h\"\n", ""},
      {"src/app/shell/SVAppDelegate.cpp", "#include \"drawing/DrawingServices.h\"\n", ""},
      {"src/chat/screens/Chat.cpp",
       "#include \"relations/contact/X.h\"\n#include \"common/base/Y.h\"\n", ""},
      {"src/im/root/Root.cpp", "#include \"im/center/C.h\"\n#include \"Local.h\"\n", ""},
      {"src/relations/screens/Book.cpp", "#include \"Book.h\"\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layeringDescribe(layeringCheckFile(c.path, c.text, table)), c.expected) << c.path;
  }
}

// Screens render, forward touches and call managers: a file under an area's
// screens/ includes managers, models and common views, never what lies under
// them. These include paths (prefixes) are the internals.
struct ScreenInternal {
  const char* prefix;
  const char* what;
};
const std::vector<ScreenInternal> kScreenInternals{
    {"foundation/store/SV", "a store"},
    {"foundation/store/OwnConnectionDB", "a store"},
    {"foundation/sqlite/", "the SQL wrapper"},
    {"foundation/schema/", "a table's SQL"},
    {"chat/store/SVChatDB", "the chat store"},
    {"chat/store/SVCHChatDbOperation", "the chat store's writes"},
    {"relations/list/", "the relation store"},
    {"request/core/SVRequestHandle", "a request builder"},
    {"request/core/SVRequestDataAn", "a reply analyser"},
    {"request/graph/", "a request builder"},
    {"relations/contact/SVURContactRequestHandle", "a request builder"},
    {"request/session/RequestSession", "the session's OAuth values"},
    {"im/core/OAuthQuery", "the OAuth fields"},
    {"im/session/SVKPManager", "the IM session manager"},
    {"im/session/SessionManagerAccess", "the IM session manager"},
};

// The screens that reach internals today: each names its file, the internal
// headers it includes and why. The areas' managers take this work over, and
// an entry goes as soon as its screen no longer needs it (the test names
// entries that are no longer needed). A screen not listed, or a listed screen
// that includes another internal, fails.
struct ScreenException {
  std::string file;
  std::set<std::string> headers;
  std::string why;
};
const std::vector<ScreenException>& screenExceptions() {
  static const std::vector<ScreenException> table{
      {"src/chat/screens/RelationSideFromLists.cpp",
       {"relations/list/SVListDB.h"},
       "installs the chat manager's bridge to the relation store (the chat data cannot include it)"},
  };
  return table;
}

bool isScreenFile(const std::string& path) { return layeringFloorOf(path).ends_with("/screens"); }

const ScreenInternal* screenInternalOf(const std::string& included) {
  for (const auto& internal : kScreenInternals)
    if (included.starts_with(internal.prefix)) return &internal;
  return nullptr;
}

// The internals a screen file includes that its entry (if any) does not
// allow; `used` gains the (file, header) pairs the table allowed.
std::vector<LayeringViolation> screenRuleCheckFile(const std::string& path, const std::string& text,
                                                   const std::vector<ScreenException>& exceptions,
                                                   std::set<std::pair<std::string, std::string>>* used = nullptr) {
  static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<LayeringViolation> found;
  if (!isScreenFile(path)) return found;
  const ScreenException* entry = nullptr;
  for (const auto& e : exceptions)
    if (e.file == path) entry = &e;
  std::stringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, includeLine)) continue;
    const std::string included = m[1];
    const ScreenInternal* internal = screenInternalOf(included);
    if (!internal) continue;
    if (entry && entry->headers.contains(included)) {
      if (used) used->insert({path, included});
      continue;
    }
    found.push_back({path + ":" + std::to_string(number),
                     "includes \"" + included + "\": a screen may not include " + internal->what +
                         "; ask the area's manager"});
  }
  return found;
}

TEST(LayeringTest, ScreensIncludeNoStoreOrRequestInternals) {
  const fs::path root = testing_support::sourceDir();
  std::vector<LayeringViolation> violations;
  std::set<std::pair<std::string, std::string>> used;
  int screens = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string path = fs::relative(entry.path(), root).generic_string();
    if (!isScreenFile(path)) continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const auto found = screenRuleCheckFile(path, text.str(), screenExceptions(), &used);
    violations.insert(violations.end(), found.begin(), found.end());
    ++screens;
  }
  EXPECT_GT(screens, 100);
  EXPECT_TRUE(violations.empty()) << layeringDescribe(violations);
  std::string stale;
  for (const auto& e : screenExceptions()) {
    for (const auto& header : e.headers)
      if (!used.contains({e.file, header})) stale += e.file + ": no longer includes \"" + header + "\"\n";
  }
  EXPECT_TRUE(stale.empty()) << "remove from the screens' exception table:\n" << stale;
}

TEST(LayeringTest, NamesAScreenThatReachesAnInternal) {
  const std::vector<ScreenException> exceptions{
      {"src/chat/screens/list/Old.cpp", {"chat/store/SVChatDB.h"}, "reads and writes the chat store"}};
  struct Case {
    std::string path;
    std::string text;
    std::string expected;  // empty: allowed
  };
  const std::vector<Case> cases{
      {"src/relations/screens/New.cpp", "#include \"relations/list/SVListDB.h\"\n",
       "src/relations/screens/New.cpp:1: includes \"relations/list/SVListDB.h\": a screen may not include the "
       "relation store; ask the area's manager\n"},
      {"src/chat/screens/x/New.h", "\n#include \"im/session/SVKPManager.h\"\n",
       "src/chat/screens/x/New.h:2: includes \"im/session/SVKPManager.h\": a screen may not include the IM "
       "session manager; ask the area's manager\n"},
      {"src/me/screens/New.cpp", "#include \"foundation/sqlite/SQLiteConnection.h\"\n",
       "src/me/screens/New.cpp:1: includes \"foundation/sqlite/SQLiteConnection.h\": a screen may not include the "
       "SQL wrapper; ask the area's manager\n"},
      {"src/chat/screens/list/Old.cpp", "#include \"chat/store/SVChatDB.h\"\n", ""},
      {"src/chat/screens/list/Old.cpp", "#include \"chat/store/SVChatDB.h\"\n#include \"request/graph/SVRequestHelper.h\"\n",
       "src/chat/screens/list/Old.cpp:2: includes \"request/graph/SVRequestHelper.h\": a screen may not include a "
       "request builder; ask the area's manager\n"},
      // Models, managers and common views are what screens use; below the screens anything goes.
      {"src/chat/screens/New.cpp",
       "#include \"chat/store/MessageData.h\"\n#include \"foundation/store/rows/UserInfo.h\"\n"
       "#include \"im/session/LinkStatus.h\"\n#include \"foundation/session/UserSession.h\"\n",
       ""},
      {"src/chat/store/SVChatDB.cpp", "#include \"foundation/sqlite/SQLiteConnection.h\"\n", ""},
      {"src/relations/chain/Sync.cpp", "#include \"relations/list/SVListDB.h\"\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layeringDescribe(screenRuleCheckFile(c.path, c.text, exceptions)), c.expected) << c.path;
  }
}

}  // namespace
