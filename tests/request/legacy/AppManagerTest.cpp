/*
 * Checks the process-wide AppManager: its starting values, the login details it copies into the
 * user defaults, its word filter and its exception log. The filter works in two steps, a word list
 * turned into a pattern and the pattern applied to a text, and the tests check each step alone and
 * both together. The manager is one object for the whole process, so what a test sets in it stays
 * set until something changes it.
 */
#include "request/legacy/AppManager.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "tests/support/OwnerOnly.h"

namespace {

TEST(AppManagerTest, OneSharedInstanceWithTheEarlierDefaults) {
  auto manager = AppManager::sharedAppManger();
  EXPECT_EQ(AppManager::alloc(), manager);
  EXPECT_TRUE(manager->BackstageServer());
  EXPECT_FALSE(manager->BnetworkStatus());
  EXPECT_FALSE(manager->loginOffLine());
  EXPECT_EQ(manager->iEnterServerPort(), 18888);
  EXPECT_FALSE(manager->strEnterServerHost().empty());
  EXPECT_EQ(manager->sessID(), 0);
  EXPECT_EQ(manager->mediadurationTime(), 0);
  for (const auto& text : {manager->accessToken(), manager->userId(), manager->svHttpMiddle(), manager->basePath(),
                           manager->filterWordRegularStr(), manager->themeName()}) {
    EXPECT_EQ(text, "");
  }
  // Written through one handle and read through a fresh call, which shows that both reach the same
  // object.
  manager->setBasePath("/cache/heads");
  EXPECT_EQ(AppManager::sharedAppManger()->basePath(), "/cache/heads");
}

TEST(AppManagerTest, CopiesDictionariesIntoTheDefaultsAndIgnoresNull) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setString("userId", "earlier");
  AppManager::setValue(nullptr, "userId");
  EXPECT_EQ(defaults.stringForKey("userId"), "earlier");

  // The null password leaves nothing under its key, while the other two entries are stored.
  AppManager::setLoginInfo({{"userId", "10001"}, {"password", nullptr}, {"autoDoLogin", true}});
  EXPECT_EQ(defaults.stringForKey("userId"), "10001");
  EXPECT_TRUE(defaults.objectForKey("password").is_null());
  EXPECT_TRUE(defaults.boolForKey("autoDoLogin"));
  AppManager::setUserInfo({{"doLoginName", "lilei"}});
  // Writes to the same userId key as setLoginInfo, so the later call wins: 10001 becomes 10002.
  AppManager::setLoginAgoInfo({{"userId", "10002"}});
  EXPECT_EQ(defaults.stringForKey("doLoginName"), "lilei");
  EXPECT_EQ(defaults.stringForKey("userId"), "10002");
}

TEST(AppManagerTest, FilterReplacesEachMatchByOneStar) {
  auto manager = AppManager::sharedAppManger();
  struct Case {
    std::string pattern;
    std::string text;
    std::string filtered;
  };
  // A match becomes one star whatever its length, so the two Chinese characters, six bytes in
  // UTF-8, also give a single star. An empty pattern or one that does not compile leaves the text
  // as it was.
  const std::vector<Case> cases = {
      {"ab|cde", "xxabyycdezz", "xx*yy*zz"},   // two matches of 2 and 3: three characters shorter
      {"ab|cde", "XXABYYCDEZZ", "XX*YY*ZZ"},   // without regard to case
      {"ab|cde", "nothing here", "nothing here"},
      {"赌博", "不要赌博好吗", "不要*好吗"},
      {"", "no pattern", "no pattern"},
      {"(unclosed", "a pattern that does not compile", "a pattern that does not compile"},
  };
  for (const auto& c : cases) {
    manager->setFilterWordRegularStr(c.pattern);
    EXPECT_EQ(manager->analyzeText(c.text), c.filtered) << c.pattern << " / " << c.text;
  }
}

TEST(AppManagerTest, BundledWordListBecomesOneLiteralAlternation) {
  auto manager = AppManager::sharedAppManger();
  auto list = manager->setFilterWordRegularStr1();
  ASSERT_TRUE(list) << "filterWord2.txt is not among the resources";
  EXPECT_EQ(manager->filterWordRegularStr(), "");  // reading the list stores nothing

  // Unlike the plain read above, this stores the pattern that analyzeText then uses.
  ASSERT_TRUE(manager->loadFilterWords());
  // SPAM LINK turns into one star, not two, so a listed entry may contain a space.
  EXPECT_EQ(manager->analyzeText("他在赌博,发了 SPAM LINK!"), "他在*,发了 *!");
  EXPECT_EQ(manager->analyzeText("a clean sentence"), "a clean sentence");

  // Words are taken literally; comments and blank lines are no words.
  EXPECT_EQ(AppManager::filterPatternFromList("a.b\n# note\n\n (x) \n"), "a\\.b|\\(x\\)");
  // The escaped dot no longer matches any character, so axb stays, and the bare x stays because
  // the parentheses belong to the word.
  manager->setFilterWordRegularStr(AppManager::filterPatternFromList("a.b\n(x)"));
  EXPECT_EQ(manager->analyzeText("axb a.b (x) x"), "axb * * x");
  // A list without words gives the empty pattern, which filters nothing.
  EXPECT_EQ(AppManager::filterPatternFromList("# only a comment\n\n"), "");
}

TEST(AppManagerTest, ExceptionLogReplacesTheFile) {
  AppManager::ExceptionLog("SVFirst", "first:");
  AppManager::ExceptionLog("SVChatViewController", "viewDidLoad");
  auto text = rt::Files::readAll(rt::Home::shared().documents() / "Exception.txt");
  ASSERT_TRUE(text.ok());
  // Comparing the whole file shows that nothing of the first entry is left.
  EXPECT_EQ(text.value(), "className:SVChatViewController  =======  fromSelector:viewDidLoad");
}

// The log names what the user was doing: owner-only from its creation, also
// when it replaces an older file.
TEST(AppManagerTest, TheExceptionLogIsOwnerOnlyWhateverTheUmask) {
  // With no umask bits to take permissions away, 0600 can only come from the mode the log itself
  // asks for.
  testing_support::ZeroUmask umask;
  const auto log = rt::Home::shared().documents() / "Exception.txt";
  AppManager::ExceptionLog("SVFirst", "first:");
  EXPECT_EQ(testing_support::modeOf(log), 0600u);
  // The second write meets an existing file, the case in which the mode could be lost on
  // replacement.
  AppManager::ExceptionLog("SVSecond", "second:");
  EXPECT_EQ(testing_support::modeOf(log), 0600u);
}

}  // namespace
