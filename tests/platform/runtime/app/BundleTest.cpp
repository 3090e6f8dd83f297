/*
 * Builds small resource trees in the test's home and asks Bundle for files by name and type.
 * Folders are searched in the order listed, and a name without a slash is also looked for in their
 * subfolders. The folder list comes from the environment, so the singletons are reset whenever it
 * changes.
 */
#include "platform/runtime/app/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/runtime/app/ResourceFolders.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since opening an ofstream does not, and writes the file's own
// name into it.
void put(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << path.filename().string();
}

}  // namespace

TEST(BundleTest, FindsResourcesThroughEveryFolderOfTheEnvironmentInOrder) {
  const fs::path first = testing_support::currentTestHome() / "first";
  const fs::path second = testing_support::currentTestHome() / "second";
  put(first / "shared.txt");
  put(second / "shared.txt");
  put(second / "only.sql");
  put(second / "pages" / "rule.html");
  put(second / "images" / "deep" / "icon.png");
  put(second / "a" / "b" / "beep.mp3");
  // One level down, against two for a/b/beep.mp3, so this copy must win although "a" sorts before
  // "sounds".
  put(second / "sounds" / "beep.mp3");
  testing_support::ResourceFolders folders({first, second});

  rt::Bundle& bundle = rt::Bundle::main();
  EXPECT_EQ(bundle.resourcesRoot(), first);

  struct Case {
    const char* name;
    const char* type;
    std::optional<fs::path> want;
  } cases[] = {
      {"shared", "txt", first / "shared.txt"},  // the first folder wins
      {"shared.txt", "", first / "shared.txt"},
      {"only", "sql", second / "only.sql"},
      {"only", ".sql", second / "only.sql"},
      {"pages/rule", "html", second / "pages" / "rule.html"},
      {"rule", "html", second / "pages" / "rule.html"},  // a plain name is found below the folder
      {"icon", "png", second / "images" / "deep" / "icon.png"},
      {"beep", "mp3", second / "sounds" / "beep.mp3"},  // the shallowest match wins
      {"missing", "txt", std::nullopt},
      {"pages/missing", "html", std::nullopt},
      {"images/icon", "png", std::nullopt},  // a path is taken as given
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bundle.pathForResource(c.name, c.type), c.want) << c.name << " / " << c.type;
  }
}

TEST(BundleTest, FolderListedButMissingIsSkipped) {
  const fs::path real = testing_support::currentTestHome() / "real";
  put(real / "a.json");
  // Still needed although the variable is overwritten next: its destructor puts the earlier value
  // back.
  testing_support::ResourceFolders folders({real});
  ::setenv("KELPA_RESOURCES", ("/nonexistent-kelpa-folder::" + real.string()).c_str(), 1);
  // The list now holds a missing folder, an empty entry between the two colons and the real
  // folder; only the last one counts.
  rt::Singletons::resetAll();

  EXPECT_EQ(rt::Bundle::main().resourcesRoot(), real);
  EXPECT_EQ(rt::Bundle::main().pathForResource("a", "json"), real / "a.json");
}
