/*
 * Checks a rewriter that damages JSON replies on purpose and repeatably. planOf turns attack names
 * and a seed into a plan, a rewriter built from that plan takes a path and a reply text, and the
 * tests parse the result again to look for the damage. Two builders supply replies of different
 * shape, and two tree walkers, one measuring depth and one searching for a matching value, judge
 * the output. The later tests cover the size and depth bounds, the bodies that must come back
 * untouched, and a live server that gets the rewriter and then loses it again.
 */
#include "tools/backend/http/ReplyRewriter.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"

namespace {

using backend::ReplyAttack;
using backend::ReplyRewritePlan;
using backend::ReplyRewriter;

// A reply in the envelope with numbers, strings, short lists and objects
// enough that every attack finds something to rewrite at even chances.
std::string sampleReply() {
  rt::Json people = rt::Json::array();
  for (int i = 0; i < 24; ++i) {
    people.push_back({{"userId", 1000 + i},
                      {"userName", "person " + std::to_string(i)},
                      {"avatar", "http://127.0.0.1/headimage/" + std::to_string(i) + ".png"},
                      {"score", 2.5 * i},
                      {"tags", rt::Json::array({"a", "b"})},
                      {"school", {{"schoolId", 7}, {"classes", rt::Json::array({1, 2, 3})}}}});
  }
  return rt::toJsonText({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", {{"list", people}, {"total", 24}}}});
}

// A refused plan is recorded as a failure and replaced by a default one, because a failed result
// must not be dereferenced and the ASSERT macros cannot be used in a function that returns a
// value.
ReplyRewritePlan planOf(const char* attacks, std::uint64_t seed) {
  auto plan = ReplyRewritePlan::parse(attacks, seed);
  EXPECT_TRUE(plan.ok()) << attacks;
  return plan.ok() ? *plan : ReplyRewritePlan{};
}

// The deepest nesting of a tree ("[[1]]" is 2).
int depthOf(const rt::Json& value) {
  // A scalar counts 0 and a container one more than its deepest child, so an empty list is 1 and
  // {"a":[1]} is 2: the list gives 1 and the object adds 1.
  int deepest = 0;
  if (value.is_structured()) {
    for (const auto& child : value) deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
  }
  return 0;
}

// Whether any value of the tree answers `test`.
bool anyValue(const rt::Json& value, const std::function<bool(const rt::Json&)>& test) {
  // The node is tested before its children, so containers are offered to the test as well as
  // scalars; the list and type checks below depend on that. The walk stops at the first match.
  if (test(value)) return true;
  if (value.is_structured()) {
    for (const auto& child : value) {
      if (anyValue(child, test)) return true;
    }
  }
  return false;
}

TEST(ReplyRewritePlanTest, ReadsTheAttacksByName) {
  struct Case {
    const char* text;
    unsigned attacks;  // 0: refused
  };
  // 0x3f has six bits set, one for each attack name used in the tests below. An empty item between
  // commas is skipped, while one unknown name refuses the whole text, even beside a known one.
  const Case cases[] = {
      {"all", 0x3f},
      {"numbers", static_cast<unsigned>(ReplyAttack::Numbers)},
      {"lists,types", static_cast<unsigned>(ReplyAttack::Lists) | static_cast<unsigned>(ReplyAttack::Types)},
      {"paths,,depth", static_cast<unsigned>(ReplyAttack::Paths) | static_cast<unsigned>(ReplyAttack::Depth)},
      {"", 0},
      {"numbers,nonsense", 0},
  };
  for (const auto& c : cases) {
    auto plan = ReplyRewritePlan::parse(c.text, 9);
    if (c.attacks == 0) {
      EXPECT_FALSE(plan.ok()) << c.text;
      continue;
    }
    ASSERT_TRUE(plan.ok()) << c.text;
    EXPECT_EQ(plan->attacks, c.attacks) << c.text;
  }
  // The description need not keep the order of the input: "types,numbers" reads back as
  // "numbers,types".
  EXPECT_EQ(planOf("types,numbers", 42).describe(), "numbers,types seed 42");
}

TEST(ReplyRewriterTest, TheSameSeedRewritesTheSameReplyTheSameWay) {
  const std::string reply = sampleReply();
  const ReplyRewriter first(planOf("all", 7));
  const ReplyRewriter again(planOf("all", 7));
  const ReplyRewriter other(planOf("all", 8));
  const std::string rewritten = first.rewrite("/v2/friends", reply);
  EXPECT_NE(rewritten, reply);
  EXPECT_EQ(again.rewrite("/v2/friends", reply), rewritten);
  EXPECT_NE(other.rewrite("/v2/friends", reply), rewritten);
  // The path takes part in the draw as well as the seed, so two routes with the same body are
  // damaged differently.
  EXPECT_NE(first.rewrite("/v2/groups", reply), rewritten);
  // The count belongs to one rewriter: first has rewritten the friends and the groups reply, which
  // makes 2, and the work of again and other does not add to it.
  EXPECT_EQ(first.rewritten(), 2u);
}

// Each attack alone: the envelope stays readable as it was, and what the
// attack puts in is there.
TEST(ReplyRewriterTest, EachAttackLeavesTheEnvelopeAndLeavesItsMark) {
  struct Case {
    const char* attack;
    std::function<bool(const std::string& text, const rt::Json& tree)> marked;
  };
  const auto anyText = [](const rt::Json& tree, const std::function<bool(const std::string&)>& test) {
    return anyValue(tree, [&](const rt::Json& value) { return value.is_string() && test(value.get<std::string>()); });
  };
  const Case cases[] = {
      {"numbers",
       [&](const std::string& text, const rt::Json& tree) {
         // The number is 2^64 + 1, too large for a 64-bit integer, so the parser turns it into a
         // float and loses its digits. That is why it is looked for in the text and not in the
         // tree.
         return text.find("18446744073709551617") != std::string::npos &&
                anyValue(tree, [](const rt::Json& value) { return value.is_number_float(); });
       }},
      {"strings",
       [&](const std::string&, const rt::Json& tree) {
         return anyText(tree, [](const std::string& s) { return s.size() >= ReplyRewriter::kLongText; }) &&
                anyText(tree, [](const std::string& s) { return s.empty(); });
       }},
      {"paths",
       [&](const std::string&, const rt::Json& tree) {
         return anyText(tree, [](const std::string& s) { return s.find("../") != std::string::npos; });
       }},
      {"lists",
       [&](const std::string&, const rt::Json& tree) {
         return anyValue(tree, [](const rt::Json& value) {
           return value.is_array() && value.size() >= ReplyRewriter::kListCopies;
         });
       }},
      {"depth", [&](const std::string&, const rt::Json& tree) { return depthOf(tree) > 16; }},
      {"types",
       [&](const std::string&, const rt::Json& tree) {
         // Either the whole list was replaced by something else, or a person's userId stopped
         // being a number. The contains check must come first, since indexing a const object with
         // an absent key is undefined.
         const auto& list = rt::valueForKey(rt::valueForKey(tree, "data"), "list");
         return !list.is_array() || anyValue(list, [](const rt::Json& value) {
           return value.is_object() && value.contains("userId") && !value["userId"].is_number();
         });
       }},
  };
  // Untouched, this reply nests 6 deep (root, data, list, person, school, classes), so the depth
  // of more than 16 asked for above has to come from the rewrite.
  const std::string reply = sampleReply();
  for (const auto& c : cases) {
    bool marked = false;
    // An attack strikes by chance, so one seed may miss; three are allowed and the loop ends at
    // the first mark. The envelope and size checks still hold for each seed tried.
    for (std::uint64_t seed = 1; seed <= 3 && !marked; ++seed) {
      const std::string text = ReplyRewriter(planOf(c.attack, seed)).rewrite("/v2/friends", reply);
      // The depth attack may pass the client's bound on purpose; read past it here.
      auto tree = rt::readJson(text, {rt::JsonLimits::kMaxBytes, 4096});
      ASSERT_TRUE(tree.ok()) << c.attack << ": " << tree.status().message();
      // The tree is not const, so a lost key reads as null, which differs from 0 and fails the
      // check instead of breaking the lookup.
      EXPECT_EQ((*tree)["ret"], 0) << c.attack;
      EXPECT_EQ((*tree)["errcode"], 0) << c.attack;
      EXPECT_LE(text.size(), reply.size() + ReplyRewriter::kGrowthBudget) << c.attack;
      marked = c.marked(text, *tree);
    }
    EXPECT_TRUE(marked) << c.attack << " left no mark in three seeds";
  }
}

// A reply with much for every attack to take: a short list of messages (a
// list copy worth kilobytes a copy), many strings, and objects nested in
// lists nested in objects for wraps inside wraps.
std::string crowdedReply() {
  rt::Json messages = rt::Json::array();
  for (int i = 0; i < 8; ++i) {
    messages.push_back({{"msgId", 5000 + i},
                        {"text", std::string(200, 'm')},
                        {"sender", {{"userId", 1000 + i}, {"tags", rt::Json::array({"a", "b", "c"})},
                                    {"school", {{"classes", rt::Json::array({{{"classId", i}}})}}}}}});
  }
  rt::Json words = rt::Json::array();
  for (int i = 0; i < 160; ++i) words.push_back("word " + std::to_string(i));
  return rt::toJsonText(
      {{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", {{"messages", messages}, {"words", words}, {"total", 8}}}});
}

// Whatever a seed draws, a rewrite stays within its bounds: the reply grows
// by at most the budget and nests at most a little past the client's bound,
// so the client refuses it whole and cleanly. Some seeds still pass that
// bound and some still write long texts: the bounds leave the attacks teeth.
TEST(ReplyRewriterTest, ARewriteStaysWithinItsBounds) {
  const std::string reply = crowdedReply();
  const std::uint64_t seeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                 1010888611, 255166601, 273781162};
  bool refusedAsTooDeep = false;
  bool grewByALongText = false;
  for (const std::uint64_t seed : seeds) {
    const std::string text = ReplyRewriter(planOf("all", seed)).rewrite("/v2/messages", reply);
    EXPECT_LE(text.size(), reply.size() + ReplyRewriter::kGrowthBudget) << "seed " << seed;
    // The depth limit is raised to about a million so that the reader does not refuse the text
    // first and depthOf can measure the real nesting.
    auto tree = rt::readJson(text, {rt::JsonLimits::kMaxBytes, 1 << 20});
    ASSERT_TRUE(tree.ok()) << "seed " << seed << ": " << tree.status().message();
    EXPECT_LE(depthOf(*tree), ReplyRewriter::kMaxDepth) << "seed " << seed;
    EXPECT_EQ((*tree)["ret"], 0) << "seed " << seed;
    EXPECT_EQ((*tree)["errcode"], 0) << "seed " << seed;
    // The second reading uses the default limits. Being too deep is the one refusal accepted, so
    // malformed text or a reply over the byte limit fails here.
    const auto read = rt::readJson(text);
    if (!read.ok()) {
      EXPECT_EQ(read.status().code(), rt::kJsonTooDeep) << "seed " << seed << ": " << read.status().message();
      refusedAsTooDeep = true;
    }
    // Both flags gather over the whole run: a single seed that shows the effect is enough, and the
    // others may show neither.
    grewByALongText = grewByALongText || text.size() >= reply.size() + ReplyRewriter::kLongText;
  }
  EXPECT_TRUE(refusedAsTooDeep) << "no seed passed the client's depth bound";
  EXPECT_TRUE(grewByALongText) << "no seed wrote a long text";
}

TEST(ReplyRewriterTest, LeavesWhatIsNotJsonAndWhatIsSpared) {
  auto plan = planOf("all", 3);
  plan.sparedPaths = {"/login"};
  const ReplyRewriter rewriter(plan);
  // Binary data, markup, truncated JSON and an empty body must come back byte for byte.
  for (const std::string& body : {std::string("\x89PNG\r\n"), std::string("<html></html>"), std::string("{\"a\":"),
                                 std::string()}) {
    EXPECT_EQ(rewriter.rewrite("/v2/friends", body), body);
  }
  EXPECT_EQ(rewriter.rewrite("/login", sampleReply()), sampleReply());
  // Bodies handed back unchanged, whether unreadable or spared by path, do not count as rewritten.
  EXPECT_EQ(rewriter.rewritten(), 0u);
}

// Through the server: replies served go through the rewriter, fault
// replies and replies after it is taken away do not.
TEST(ReplyRewriterTest, TheServerRewritesItsRepliesWhileSet) {
  auto started = backend::HttpBackend::start();
  ASSERT_TRUE(started.ok());
  auto& server = **started;
  server.api().route("GET", "/numbers", [](const backend::HttpCall&) {
    rt::Json numbers = rt::Json::array();
    for (int i = 0; i < 64; ++i) numbers.push_back(i);
    return backend::HttpReply::json({{"ret", 0}, {"errcode", 0}, {"data", {{"values", numbers}}}});
  });
  httplib::Client client("127.0.0.1", server.endpoints().apiPort);
  client.set_read_timeout(10, 0);
  const auto plain = client.Get("/numbers");
  ASSERT_TRUE(plain);

  server.faults().setRewriter(std::make_shared<ReplyRewriter>(planOf("numbers", 5)));
  const auto rewritten = client.Get("/numbers");
  ASSERT_TRUE(rewritten);
  EXPECT_NE(rewritten->body, plain->body);
  EXPECT_NE(rewritten->body.find("18446744073709551617"), std::string::npos) << rewritten->body;
  // Asking twice gives the same damage, so the number of earlier requests does not enter the draw.
  EXPECT_EQ(client.Get("/numbers")->body, rewritten->body);

  // The fault wins over the rewriter, which is still set: its body must match exactly. It is spent
  // on this one request, as the next one gets the plain numbers again.
  server.faults().inject(backend::HttpFault::MissingEnvelope, "/numbers", 1);
  EXPECT_EQ(client.Get("/numbers")->body, R"({"msg":"","data":{}})");

  server.faults().setRewriter(nullptr);
  EXPECT_EQ(client.Get("/numbers")->body, plain->body);
}

}  // namespace
