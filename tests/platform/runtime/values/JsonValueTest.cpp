/*
 * Covers reading loosely typed JSON and turning text into trees and back. The value readers take a
 * Json of whatever type and answer with a plain default, such as 0 or an empty string, when there
 * is nothing to read; valueForKey answers null in the same spirit, so calls can be chained without
 * checks. Parsing is strict by contrast: readJson reports why a text was refused, and parseJson
 * gives just an empty result.
 */
#include "platform/runtime/values/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/HostileJson.h"

namespace {

using rt::Json;

// The two widths have separate expectations because a value that fits long long may clamp or wrap
// as an int.
struct NumberCase {
  Json value;
  int asInt;
  long long asLongLong;
};

TEST(JsonValueTest, IntegerReadsAreTolerant) {
  const long long big = 4294967301LL;  // 2^32 + 5
  // Texts are read up to the first character that does not fit, and fractions are cut toward zero,
  // so -3.9 gives -3. The integer 2^32 + 5 keeps its low 32 bits and becomes 5, but the
  // floating-point 1e20 clamps to the maximum and NaN gives 0.
  const NumberCase cases[] = {
      {"12abc", 12, 12},
      {"-3", -3, -3},
      {"+7", 7, 7},
      {"  42 ", 42, 42},
      {"abc", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {"1.9", 1, 1},
      {3.9, 3, 3},
      {-3.9, -3, -3},
      {true, 1, 1},
      {false, 0, 0},
      {nullptr, 0, 0},
      {Json::array({1}), 0, 0},
      {Json::object({{"a", 1}}), 0, 0},
      // Texts clamp to the range; numbers of a wider type wrap like a C cast.
      {"99999999999", std::numeric_limits<int>::max(), 99999999999LL},
      {"-99999999999999999999", std::numeric_limits<int>::min(), std::numeric_limits<long long>::min()},
      {big, 5, big},
      {1e20, std::numeric_limits<int>::max(), std::numeric_limits<long long>::max()},
      {std::nan(""), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(rt::intValue(c.value), c.asInt);
    EXPECT_EQ(rt::longLongValue(c.value), c.asLongLong);
  }
}

TEST(JsonValueTest, DoubleReadsTakeTheLeadingNumber) {
  // An exponent without digits is not part of the number, so "1e" is 1. The words "inf" and "nan"
  // are text without a number and give 0.
  const std::pair<Json, double> cases[] = {
      {"1.5e2x", 150.0}, {".5", 0.5},   {"-2.25", -2.25}, {" 3", 3.0},     {"abc", 0.0},
      {"inf", 0.0},      {"nan", 0.0},  {"1e-999", 0.0},  {7, 7.0},        {-1.25, -1.25},
      {true, 1.0},       {nullptr, 0.0}, {"1e", 1.0},     {"-.5x", -0.5},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_DOUBLE_EQ(rt::doubleValue(value), expected);
  }
  // A number too large for a double becomes infinity, although the word "inf" reads as 0.
  EXPECT_EQ(rt::doubleValue("1e999"), std::numeric_limits<double>::infinity());
}

TEST(JsonValueTest, BoolReadsLikeThePlatform) {
  // For a text, the first character after spaces and leading zeros decides: Y, T or a digit from 1
  // to 9 means true. "007" is true and "00" false, and "x1" is false because its digit is not in
  // front. The number 0.5 is true although its integer read is 0.
  const std::pair<Json, bool> cases[] = {
      {"yes", true},  {"true", true},  {"Y", true},   {"t", true},     {"  T", true}, {"007", true},
      {"-1", true},   {"9abc", true},  {"no", false}, {"false", false}, {"0", false}, {"00", false},
      {"", false},    {"x1", false},   {1, true},     {0, false},      {0.5, true},  {true, true},
      {false, false}, {nullptr, false}, {Json::array({true}), false},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(rt::boolValue(value), expected);
  }
}

TEST(JsonValueTest, StringValueDescribesNumbers) {
  // Whole doubles lose their fraction part, and booleans come out as "1" and "0", not as words.
  // The largest unsigned 64-bit number must not pass through a signed type, which would make it
  // negative.
  const std::pair<Json, std::string> cases[] = {
      {1.5, "1.5"},
      {2.0, "2"},
      {-0.5, "-0.5"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {42, "42"},
      {-42, "-42"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {true, "1"},
      {false, "0"},
      {nullptr, ""},
      {"text as is", "text as is"},
      {"", ""},
      {Json::object({{"a", 1}}), R"({"a":1})"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(rt::stringValue(value), expected);
  }
}

TEST(JsonValueTest, ValueForKeyAnswersNullWhenAbsent) {
  Json dict = {{"id", 7}, {"name", "张三"}};
  EXPECT_EQ(rt::valueForKey(dict, "id"), 7);
  // Comparing addresses proves that the result refers into the tree and is not a copy, so it must
  // not be used after the tree is gone.
  EXPECT_EQ(&rt::valueForKey(dict, "name"), &dict["name"]);
  EXPECT_TRUE(rt::valueForKey(dict, "missing").is_null());
  EXPECT_TRUE(rt::valueForKey(Json::array({1, 2}), "id").is_null());
  EXPECT_TRUE(rt::valueForKey("text", "id").is_null());
  EXPECT_EQ(rt::intValue(rt::valueForKey(Json(), "id")), 0);
}

TEST(JsonValueTest, ParseGivesNothingOnMalformedInput) {
  // Besides broken syntax, text after a complete value and bytes that are not valid UTF-8 inside a
  // string are refused.
  const std::string bad[] = {"", "{", "[1,]", "{\"a\":}", "nul", "{\"a\":1} x", "\"\xC3\x28\"", "[\"\xFF\"]"};
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(rt::parseJson(text).has_value());
  }
  auto parsed = rt::parseJson(R"({"z":1,"a":["b",2.5,null],"中":true})");
  ASSERT_TRUE(parsed.has_value());
  // Keys keep the order of the text.
  EXPECT_EQ(parsed->begin().key(), "z");
  EXPECT_EQ(rt::toJsonText(*parsed), R"({"z":1,"a":["b",2.5,null],"中":true})");
  EXPECT_EQ(rt::parseJson("42"), Json(42));
}

// A tree is copied, compared and written by recursion, one call per level: a
// read refuses the text that would overflow the stack there, and the text too
// large to hold, saying which.
TEST(JsonValueTest, ReadsAreBoundedInDepthAndSize) {
  // Gives n opening and n closing brackets, so arrays(3) is "[[[]]]", three levels deep.
  const auto arrays = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  std::string objects = "1";
  // Each pass adds one object level around the 1, which is not a level itself: 513 in total, one
  // past the default bound.
  for (int i = 0; i < 513; ++i) objects = "{\"a\":" + objects + "}";
  struct Case {
    const char* what;
    std::string text;
    rt::JsonLimits limits;
    long error;  // 0: read
  };
  // Limits are given as bytes, then depth. "[{"a":[[]]}]" goes array, object, array, array, so its
  // fourth level breaks a bound of 3. In the deep and malformed case the depth is exceeded before
  // the stray bracket is reached, so that is the error reported.
  const Case cases[] = {
      {"arrays at the depth bound", arrays(512), {}, 0},
      {"arrays one level deeper", arrays(513), {}, rt::kJsonTooDeep},
      {"objects one level deeper", objects, {}, rt::kJsonTooDeep},
      {"deep after a shallow start", R"({"a":[1,2],"b":)" + arrays(600) + "}", {}, rt::kJsonTooDeep},
      {"200,000 levels", testing_support::deepJsonArray(), {}, rt::kJsonTooDeep},
      {"deep and malformed", arrays(600) + "]", {}, rt::kJsonTooDeep},
      {"at a bound of 3 levels", arrays(3), {rt::JsonLimits::kMaxBytes, 3}, 0},
      {"past a bound of 3 levels", "[{\"a\":[[]]}]", {rt::JsonLimits::kMaxBytes, 3}, rt::kJsonTooDeep},
      {"at a bound of 4 bytes", "[10]", {4, rt::JsonLimits::kMaxDepth}, 0},
      {"past a bound of 4 bytes", "[100]", {4, rt::JsonLimits::kMaxDepth}, rt::kJsonTooLarge},
      {"malformed", "[1,]", {}, rt::kJsonMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const rt::Result<Json> read = rt::readJson(c.text, c.limits);
    if (c.error == 0) {
      ASSERT_TRUE(read.ok()) << read.status().toString();
      const Json copy = *read;  // a tree within the bound copies
      // The accepted texts hold no spaces, so the compact output must match the input exactly.
      EXPECT_EQ(rt::toJsonText(copy), c.text);
      continue;
    }
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.status().domain(), rt::kJsonDomain);
    EXPECT_EQ(read.status().code(), c.error) << read.status().toString();
  }
  EXPECT_FALSE(rt::parseJson(testing_support::deepJsonReply()).has_value());
  EXPECT_EQ(rt::parseJson(arrays(512)), rt::readJson(arrays(512)).valueOr(Json()));
}

TEST(JsonValueTest, WritingNeverThrows) {
  // The byte FF cannot occur in UTF-8; it is written as U+FFFD and the rest of the string is kept.
  Json withBadText = {{"k", std::string("ok\xFF")}};
  EXPECT_EQ(rt::toJsonText(withBadText), "{\"k\":\"ok\xEF\xBF\xBD\"}");
  // The second argument asks for indented output, two spaces a level.
  EXPECT_EQ(rt::toJsonText(Json{{"a", Json::array({1})}}, true), "{\n  \"a\": [\n    1\n  ]\n}");
  EXPECT_EQ(rt::toJsonText(Json("引号\"")), "\"引号\\\"\"");
}

}  // namespace
