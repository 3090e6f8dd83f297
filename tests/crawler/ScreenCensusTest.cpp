/*
 * Checks the census of screens read from source text, and the comparison of that census with the
 * screens the crawls visited. The first test writes a small platform and client tree and expects
 * the names of the client's screens. The others parse a table of unopened screens, pass it with a
 * census and a set of visited names to coverageFaults, and check that malformed lines are refused.
 */
#include "tools/crawler/ScreenCensus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/support/TestHome.h"
#include "tools/crawler/UnopenedScreens.h"

namespace {

// A platform folder with the root and a container, and a client folder with
// the ways its screens are declared and made.
const char* kPlatformController = R"(
namespace ui {
class ViewController : public rt::Object {};
class NavigationController : public ViewController {};
class NotAScreen : public rt::Object {};
})";

// A class counts when it descends from the root, directly or through other classes, and either
// nothing derives from it or something makes it. So Unused is listed though nothing makes it,
// while Base is left out. Spread puts its bases on later lines, after a template base with a comma
// in it.
const char* kClientScreens = R"(
// class CommentedOut : public ui::ViewController {};
/* class BlockCommented : public ui::ViewController {}; */
const char* text = "class InAString : public ui::ViewController {";
class Base : public ui::ViewController {};             // only derived from, never made
class MadeBase : public Base {};                       // derived from and made below
class Leaf final : public MadeBase {};
class Spread
    : public Helper<Spread, int>,
      public ::ui::ViewController {};
struct Picker : public ui::NavigationController, public Delegate {};
template <class T> class Holder : public std::vector<T> {};
class Model : public rt::Object {};
class Forward;
enum class Kind : int { a, b };
class Unused : public Base {};                         // nothing derives from it, nothing makes it
)";

// registerOnce<MadeBase> counts as making, which keeps MadeBase in the census though Leaf derives
// from it. self<Base> and the cast name Base in the same template form but make nothing.
const char* kClientMaking = R"(
void registerScreens() {
  registerOnce<MadeBase>("MadeBase");
  auto picker = ui::ViewController::make<ui::Picker>();
  auto self = this->self<Base>();
  auto cast = std::dynamic_pointer_cast<Base>(picker);
}
class InCpp : public Base {};
)";

void write(const std::filesystem::path& path, const std::string& text) {
  // An ofstream creates no folders, so they must exist first. The unnamed stream closes at the end
  // of its statement, so the text is on disk before the census reads it.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(ScreenCensusTest, ListsTheClassesDerivedFromTheRootThatTheClientCanMake) {
  const auto root = testing_support::currentTestHome() / "census";
  write(root / "platform/ui/ViewController.h", kPlatformController);
  write(root / "src/area/Screens.h", kClientScreens);
  write(root / "src/area/Screens.cpp", kClientMaking);
  write(root / "src/area/notes.txt", "class Ignored : public ui::ViewController {};");

  // The platform folder only supplies ancestry: Picker is a screen because NavigationController
  // there derives from the root, yet the platform's own classes are not listed.
  auto census = crawl::ScreenCensus::read({root / "src"}, {root / "platform"});
  ASSERT_TRUE(census.ok()) << census.status().message();
  // Not Base (a base nothing makes), nor the platform's classes, the
  // commented, quoted, template, model or forward-declared ones.
  EXPECT_EQ(census->screens(),
            (std::set<std::string>{"InCpp", "Leaf", "MadeBase", "Picker", "Spread", "Unused"}));

  // A missing folder is an error and not an empty census, which would look like a client with
  // nothing left to cover.
  auto missing = crawl::ScreenCensus::read({root / "nowhere"}, {});
  EXPECT_FALSE(missing.ok());
}

TEST(UnopenedScreensTest, FailsOnEachScreenNeitherVisitedNorListedAndOnStaleEntries) {
  auto table = crawl::UnopenedScreens::parse(
      "# comment\n"
      "\n"
      "Orphan | a | nothing opens it\n"
      "Pending | c | opened from the profile, not built yet\n"
      "Visited | a | a crawl reaches it now\n"
      "Gone | a | the class was removed\n");
  ASSERT_TRUE(table.ok()) << table.status().message();
  const std::set<std::string> census{"Orphan", "Pending", "Visited", "Missed", "Seen"};
  // NavigationController was visited but is not in the census, and that is no fault.
  const std::set<std::string> seen{"Seen", "Visited", "NavigationController"};
  // Orphan and Pending are excused by their entries and Seen by its visit. Missed has neither. The
  // missed screens come first, then the stale entries.
  EXPECT_EQ(crawl::coverageFaults(census, seen, *table),
            (std::vector<std::string>{
                "Missed: no crawl visited it, and the table of unopened screens does not name it",
                "line 5: Visited was visited by a crawl (stale entry)",
                "line 6: Gone is no screen the client makes (stale entry)",
            }));
  EXPECT_TRUE(crawl::coverageFaults({"Seen"}, seen, crawl::UnopenedScreens()).empty());
}

TEST(UnopenedScreensTest, RefusesALineThatIsNoEntryNamingItsNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Screen | b | area not built", "line 1 is no entry"},
      {"Screen | a", "line 1 is no entry"},
      {"\nTwo words | a | why", "line 2 is no entry"},
      {"Screen | a | ", "line 1 is no entry"},
      {"Screen | a | why\nScreen | c | again", "line 2 names Screen again (line 1)"},
  };
  for (const auto& [text, message] : cases) {
    auto table = crawl::UnopenedScreens::parse(text);
    // Stops at the first text wrongly accepted, since there is then no error message to look into.
    ASSERT_FALSE(table.ok()) << text;
    EXPECT_NE(table.status().message().find(message), std::string::npos) << table.status().message();
  }
}

}  // namespace
