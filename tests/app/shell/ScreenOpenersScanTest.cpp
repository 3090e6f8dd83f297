// The sources are read for two ways a screen could be opened unchecked:
//  - a call to the class registry's create outside the places below, which
//    make models or views by name, never screens (screens are made through
//    ui::makeScreen with a typed name, checked by InstalledScreensTest);
//  - a typed screen name declared in a header that the installed client does
//    not see (it is then missing from ui::declaredScreens and goes unchecked).
// Each finding names the file and the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/SVAppDelegate.h"
#include "platform/ui/controllers/ScreenName.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Where the registry's create may be called, with what it makes and why.
struct AllowedCreate {
  std::string path;
  std::string argument;  // the call's argument, as written
  std::string why;
};
const std::vector<AllowedCreate> kAllowedCreates{
    {"platform/ui/controllers/ScreenName.h", "name.className()", "the one maker of screens by typed name"},
    {"platform/runtime/storage/KeyedUnarchiver.cpp", "name->get<std::string>()",
     "the keyed unarchiver: an archived object's class, read from the archive"},
    {"src/foundation/cache/SVCachedModel.cpp", "name.get<std::string>()",
     "a cached model's class, read back from the cache"},
    {"src/foundation/model/me/SVModelDiscussInfos.cpp", "kElementClassName", "the elements of a model list"},
    {"src/foundation/store/SVNotificationDB.cpp", "kModelClassName", "a stored notice's model"},
    {"src/foundation/store/SVNotificationDB.cpp", "kListClassName", "the list model of the stored notices"},
    {"src/chat/screens/bubbles/SVChatLocation.cpp", "kSnapshotLoaderClass",
     "the location area's map snapshot service, no screen (nothing happens until that area registers one)"},
    {"src/chat/screens/conversation/SVVideoPreviewViewController.cpp", "DrawingBoardInputs::kClassName",
     "the drawing board: a view the drawing area registers, not a screen"},
    {"src/me/screens/favourites/QVStoreViewController.cpp", "DrawingReplayInputs::kClassName",
     "the drawing replay: a view the drawing area registers, not a screen"},
};

struct Finding {
  std::string where;  // file:line
  std::string what;
};

int lineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\n");
  const auto last = text.find_last_not_of(" \t\n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The registry's create calls in one file (path relative to the root) that
// the table does not allow.
std::vector<Finding> unallowedCreates(const std::string& path, const std::string& text) {
  // The registry itself, or a name bound to it in this file.
  std::set<std::string> handles;
  static const std::regex bound(R"((\w+)\s*=\s*(?:rt::)?ClassRegistry::shared\(\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), bound); it != std::sregex_iterator(); ++it)
    handles.insert((*it)[1]);
  std::string callers = R"((?:rt::)?ClassRegistry::shared\(\))";
  for (const auto& handle : handles) callers += "|\\b" + handle;
  const std::regex call("(?:" + callers + R"()\s*(?:\.|->)\s*create\s*\()");
  std::vector<Finding> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
    // The argument: up to the parenthesis that closes the call.
    std::size_t end = static_cast<std::size_t>(it->position() + it->length());
    const std::size_t begin = end;
    for (int depth = 1; end < text.size(); ++end) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')' && --depth == 0) break;
    }
    const std::string argument = trimmed(text.substr(begin, end - begin));
    const bool allowed = std::any_of(kAllowedCreates.begin(), kAllowedCreates.end(), [&](const AllowedCreate& a) {
      return a.path == path && a.argument == argument;
    });
    if (!allowed) {
      found.push_back({path + ":" + std::to_string(lineOf(text, static_cast<std::size_t>(it->position()))),
                       "makes \"" + argument + "\" through the class registry: open a screen with ui::makeScreen"});
    }
  }
  return found;
}

struct DeclaredName {
  std::string where;
  std::string inputs;
  std::string className;
};

// The typed screen names a header declares with a literal class name.
std::vector<DeclaredName> declaredNames(const std::string& path, const std::string& text) {
  static const std::regex declaration(R"re(ScreenName<\s*([\w:]+)\s*>\s+\w+\s*\{\s*"([^"]+)"\s*\})re");
  std::vector<DeclaredName> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it) {
    names.push_back({path + ":" + std::to_string(lineOf(text, static_cast<std::size_t>(it->position()))), (*it)[1],
                     (*it)[2]});
  }
  return names;
}

bool sameType(const std::string& demangled, const std::string& written) {
  const std::string bare = written.rfind("::", 0) == 0 ? written.substr(2) : written;
  return demangled == bare || (demangled.size() > bare.size() && demangled.ends_with("::" + bare));
}

std::string describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += f.where + ": " + f.what + "\n";
  return out;
}

template <typename Visit>
int readSources(const std::vector<std::string>& tops, Visit visit) {
  const fs::path root = testing_support::sourceDir();
  int files = 0;
  for (const auto& top : tops) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      visit(fs::relative(entry.path(), root).generic_string(), ext == ".h", text.str());
      ++files;
    }
  }
  return files;
}

TEST(ScreenOpenersScanTest, NoScreenIsMadeThroughTheRegistryOutsideTheAllowedPlaces) {
  std::vector<Finding> findings;
  const int files = readSources({"src", "tools", "platform"}, [&](const std::string& path, bool, const std::string& text) {
    const auto found = unallowedCreates(path, text);
    findings.insert(findings.end(), found.begin(), found.end());
  });
  EXPECT_GT(files, 300);
  EXPECT_TRUE(findings.empty()) << describe(findings);
}

TEST(ScreenOpenersScanTest, EveryScreenNameDeclaredInAHeaderIsSeenByTheInstalledClient) {
  SVAppDelegate::installAreas();
  const auto declared = ui::declaredScreens();
  std::vector<Finding> findings;
  int names = 0;
  readSources({"src"}, [&](const std::string& path, bool header, const std::string& text) {
    if (!header) return;
    for (const auto& name : declaredNames(path, text)) {
      ++names;
      const bool seen = std::any_of(declared.begin(), declared.end(), [&](const ui::DeclaredScreen& screen) {
        return screen.className == name.className && sameType(screen.inputsName, name.inputs);
      });
      if (!seen) {
        findings.push_back({name.where, "\"" + name.className + "\" taking " + name.inputs +
                                            " is not among the installed client's declared screens"});
      }
    }
  });
  EXPECT_GT(names, 0);
  EXPECT_TRUE(findings.empty()) << describe(findings);
}

TEST(ScreenOpenersScanTest, NamesFileAndLineOfACallTheTableDoesNotAllow) {
  struct Case {
    std::string path;
    std::string text;
    std::string expected;  // empty: allowed
  };
  const std::vector<Case> cases{
      {"src/chat/A.cpp", "x;\n  auto page = rt::ClassRegistry::shared().create(kPage);\n",
       "src/chat/A.cpp:2: makes \"kPage\" through the class registry: open a screen with ui::makeScreen\n"},
      // Across lines, and through a name bound to the registry.
      {"src/relations/B.cpp",
       "auto page = std::dynamic_pointer_cast<ui::ViewController>(\n    rt::ClassRegistry::shared()\n"
       "        .create(\"SVPage\"));\n",
       "src/relations/B.cpp:2: makes \"\"SVPage\"\" through the class registry: open a screen with "
       "ui::makeScreen\n"},
      {"src/app/C.cpp", "auto& registry = rt::ClassRegistry::shared();\n\nauto made = registry.create(name);\n",
       "src/app/C.cpp:3: makes \"name\" through the class registry: open a screen with ui::makeScreen\n"},
      // Allowed: the table's place with its argument, registrations, other creates.
      {"src/foundation/store/SVNotificationDB.cpp", "rt::ClassRegistry::shared().create(kListClassName));\n", ""},
      {"src/common/D.cpp", "rt::ClassRegistry::shared().registerClass(kName, [] { return make(); });\n", ""},
      {"src/common/E.cpp", "auto label = ui::Label::create(frame);\nzip.create(path);\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(unallowedCreates(c.path, c.text)), c.expected) << c.path;

  const auto names = declaredNames(
      "src/common/F.h", "class F {\n  static inline const ui::ScreenName<FInputs> kF{\"SVF\"};\n};\n");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].where, "src/common/F.h:2");
  EXPECT_EQ(names[0].inputs, "FInputs");
  EXPECT_EQ(names[0].className, "SVF");
}

}  // namespace
