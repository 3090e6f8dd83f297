/*
 * Checks where Home puts its folders, that asking for them creates them, and that they are private
 * to the owner. The root comes from setRoot() or else from KELPA_HOME, and is kept until the
 * singletons are reset.
 */
#include "platform/runtime/app/Home.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/runtime/core/Singletons.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

TEST(HomeTest, FoldersLieUnderKelpaHomeAndExistOnFirstUse) {
  const fs::path home = testing_support::currentTestHome();
  rt::Home& h = rt::Home::shared();
  EXPECT_EQ(h.root(), home);
  struct Case {
    fs::path got;
    fs::path want;
  } cases[] = {
      {h.documents(), home / "Documents"},
      {h.library(), home / "Library"},
      {h.caches(), home / "Library" / "Caches"},
      {h.tmp(), home / "tmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(fs::is_directory(c.want)) << c.want;
  }
}

TEST(HomeTest, ChosenRootWinsUntilResetThenEnvironmentIsReadAgain) {
  const fs::path chosen = testing_support::currentTestHome() / "chosen";
  rt::Home::setRoot(chosen);
  EXPECT_EQ(rt::Home::shared().documents(), chosen / "Documents");
  EXPECT_TRUE(fs::is_directory(chosen / "Documents"));

  // Drops the chosen root, so the next use goes back to the environment.
  rt::Singletons::resetAll();
  EXPECT_EQ(rt::Home::shared().root(), testing_support::currentTestHome());

  // A changed KELPA_HOME is honoured after a reset, not before.
  const fs::path other = testing_support::currentTestHome() / "other";
  ::setenv("KELPA_HOME", other.c_str(), 1);
  // The variable has changed, but the root read earlier is still in use.
  EXPECT_EQ(rt::Home::shared().root(), testing_support::currentTestHome());
  rt::Singletons::resetAll();
  EXPECT_EQ(rt::Home::shared().tmp(), other / "tmp");
  ::setenv("KELPA_HOME", testing_support::currentTestHome().c_str(), 1);
}

TEST(HomeTest, TheHomesFoldersAreOwnerOnlyWhateverTheUmask) {
  // With this umask a folder created in the usual way would get mode 0755, open for others to
  // read.
  testing_support::ScopedUmask usual(022);
  const fs::path home = testing_support::currentTestHome();
  // Gives the existing root mode 0755, so the 0700 expected below shows that Home also tightens a
  // folder it did not create.
  fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);  // a home made before
  rt::Home& h = rt::Home::shared();
  for (const fs::path& folder : {h.root(), h.documents(), h.library(), h.caches(), h.tmp()}) {
    EXPECT_EQ(testing_support::modeOf(folder), 0700u) << folder;
  }
}
