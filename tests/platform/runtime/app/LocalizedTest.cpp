/*
 * Checks that tr() looks keys up in localizable.json and answers the key itself when it has no
 * text for it. The table is kept after the first lookup, so a test that rewrites the file must
 * reset the singletons to see the change.
 */
#include "platform/runtime/app/Localized.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/log/Log.h"
#include "tests/platform/runtime/app/ResourceFolders.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

class LocalizedTest : public ::testing::Test {
 protected:
  void writeTable(const std::string& text) { std::ofstream(folder_ / "localizable.json") << text; }

  const fs::path folder_ = testing_support::currentTestHome() / "resources";
  // Declared after folder_, from which it is built. It also creates the folder, without which
  // writeTable() could not open its file.
  testing_support::ResourceFolders resources_{{folder_}};
};

TEST_F(LocalizedTest, TranslatesKnownKeysAndAnswersTheKeyOtherwise) {
  // The number under "Count" is no text, so the key is answered, while the empty text under
  // "Empty" is a valid translation.
  writeTable(R"({"Hello": "你好", "Count": 5, "Empty": ""})");
  struct Case {
    const char* key;
    const char* want;
  } cases[] = {
      {"Hello", "你好"}, {"Missing", "Missing"}, {"Count", "Count"}, {"Empty", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::tr(c.key), c.want) << c.key;
}

TEST_F(LocalizedTest, MissingOrMalformedTableAnswersTheKey) {
  rt::Log::setConsole(false);  // the malformed tables are logged
  EXPECT_EQ(rt::tr("Hello"), "Hello");
  rt::Singletons::resetAll();
  // Set again after each reset, which may undo it.
  rt::Log::setConsole(false);
  writeTable("{ not json");
  EXPECT_EQ(rt::tr("Hello"), "Hello");
  rt::Singletons::resetAll();
  rt::Log::setConsole(false);
  // Valid JSON, but an array and not an object with keys.
  writeTable(R"(["Hello"])");
  EXPECT_EQ(rt::tr("Hello"), "Hello");
}

TEST_F(LocalizedTest, TableIsReadOnceUntilReset) {
  writeTable(R"({"Hello": "one"})");
  EXPECT_EQ(rt::tr("Hello"), "one");
  writeTable(R"({"Hello": "two"})");
  EXPECT_EQ(rt::tr("Hello"), "one");
  rt::Singletons::resetAll();
  EXPECT_EQ(rt::tr("Hello"), "two");
}
