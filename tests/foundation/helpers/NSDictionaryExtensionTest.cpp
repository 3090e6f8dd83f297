/*
 * Covers the lenient readers and writers for JSON dictionaries: reads with a default, joining into
 * one text, deep copying, reads that yield a list, and a setter that skips default values. What
 * ties the cases together is how absent, null and empty values are told apart, since the helpers
 * do not treat them alike.
 */
#include "foundation/helpers/NSDictionaryExtension.h"

#include <gtest/gtest.h>

#include "foundation/helpers/NSMutableDictionaryExtension.h"

namespace {

TEST(NSDictionaryExtensionTest, DefaultingReads) {
  const rt::Json dict = {{"a", 1}, {"n", nullptr}, {"s", ""}};
  EXPECT_EQ(NSDictionaryExtension::valueForKey(dict, "a", 9), 1);
  // A stored null counts as missing and gives the default, while the empty text below is a real
  // value and is returned.
  EXPECT_EQ(NSDictionaryExtension::valueForKey(dict, "n", 9), 9);
  EXPECT_EQ(NSDictionaryExtension::valueForKey(dict, "missing", 9), 9);
  EXPECT_EQ(NSDictionaryExtension::valueForKey(dict, "s", 9), "");
  EXPECT_EQ(NSDictionaryExtension::valueForKey(rt::Json::object(), "a", "d"), "d");
}

TEST(NSDictionaryExtensionTest, JoinedTextKeepsTheDictionaryOrder) {
  rt::Json dict = rt::Json::object();
  dict["b"] = "x y";
  dict["a"] = 1;
  dict["c"] = 2.5;
  // The keys were inserted as b, a, c, so sorted output would fail here. The text value comes out
  // in quotes, the numbers bare.
  EXPECT_EQ(NSDictionaryExtension::componentsJoinedByString(dict, "=", "&"), "b=\"x y\"&a=1&c=2.5");
  EXPECT_EQ(NSDictionaryExtension::componentsJoinedByString(rt::Json::object(), "=", "&"), "");
}

TEST(NSDictionaryExtensionTest, DeepCopySharesNothing) {
  const rt::Json original = {{"n", 1}, {"s", "text"}, {"d", {{"inner", "v"}}}};
  rt::Json copy = NSDictionaryExtension::mutableDeepCopy(original);
  copy["d"]["inner"] = "changed";
  copy["s"] = "changed";
  EXPECT_EQ(original["d"]["inner"], "v");
  EXPECT_EQ(original["s"], "text");
  EXPECT_EQ(copy["n"], 1);
}

TEST(NSDictionaryExtensionTest, ListShapedReads) {
  const rt::Json dict = {{"list", {1, 2}},
                         {"one", "x"},
                         {"data", {{"items", {{{"id", 1}}, {{"id", 2}}}}, {"single", {{"id", 3}}}}}};
  // A list comes back as it is and a single value is wrapped in a list of one. A key path that
  // crosses a list collects the rest of the path from its items, so data.items.id gives 1 and 2.
  EXPECT_EQ(NSDictionaryExtension::arrayValueForKey(dict, "list"), (rt::Json{1, 2}));
  EXPECT_EQ(NSDictionaryExtension::arrayValueForKey(dict, "one"), (rt::Json{"x"}));
  EXPECT_EQ(NSDictionaryExtension::arrayValueForKey(dict, "missing"), std::nullopt);
  EXPECT_EQ(NSDictionaryExtension::arrayValueForKeyPath(dict, "data.items.id"), (rt::Json{1, 2}));
  EXPECT_EQ(NSDictionaryExtension::arrayValueForKeyPath(dict, "data.single"), (rt::Json{{{"id", 3}}}));
  EXPECT_EQ(NSDictionaryExtension::arrayValueForKeyPath(dict, "data.none"), std::nullopt);
}

TEST(NSMutableDictionaryExtensionTest, StoresOnlyValuesThatDifferFromTheDefault) {
  // Equality alone does not decide: two empty objects are stored all the same, and a null value is
  // skipped even though its default is a text.
  const struct {
    rt::Json value;
    rt::Json defaults;
    bool stored;
  } cases[] = {
      {"0", "0", false},
      {1, 0, true},
      {1.0, 1, false},  // numbers compare by value
      {true, 1, false},
      {"1", 1, true},  // a text and a number are never equal
      {nullptr, "x", false},
      {rt::Json::object(), rt::Json::object(), true},
      {"", nullptr, true},
  };
  for (const auto& c : cases) {
    rt::Json dict = rt::Json::object();
    NSMutableDictionaryExtension::setValue(dict, c.value, "k", c.defaults);
    EXPECT_EQ(dict.contains("k"), c.stored) << c.value << " / " << c.defaults;
    if (c.stored) {
      EXPECT_EQ(dict["k"], c.value);
    }
  }
}

}  // namespace
