/*
 * Turns a comma-separated list of names and a seed into a plan, and applies that plan to JSON
 * replies. Each reply is parsed into a tree, walked from the leaves up with about half of the
 * eligible nodes changed, and written out again. The random engine is seeded from the plan's seed,
 * the path and the body, so the same reply is changed the same way whatever was served before it.
 * Text growth and nesting are drawn from per-reply allowances, which the node methods check before
 * they change a node.
 */
#include "tools/backend/http/ReplyRewriter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <utility>

#include "platform/runtime/values/JsonValue.h"

namespace backend {
namespace {

// parse() reads this table and describe() writes in its order. The error text in parse() spells
// the names out by hand, so a new entry has to be added there too.
constexpr std::array<std::pair<const char*, ReplyAttack>, 6> kAttackNames = {{
    {"numbers", ReplyAttack::Numbers},
    {"strings", ReplyAttack::Strings},
    {"paths", ReplyAttack::Paths},
    {"lists", ReplyAttack::Lists},
    {"depth", ReplyAttack::Depth},
    {"types", ReplyAttack::Types},
}};

// JSON has no integer past 2^64 - 1 that a tree can hold: the value stands
// in the tree as this text and goes into the written reply as the number.
constexpr std::string_view kHugeMarker = "\"@kelpa:2^64+1@\"";
// Just above the largest unsigned 64-bit value, 18446744073709551615. The marker includes its JSON
// quotes, so swapping it for this text leaves a bare number.
constexpr std::string_view kHugeNumber = "18446744073709551617";

// Levels a single wrap asks for; deepen() cuts them to the room and budget left.
constexpr std::array<std::size_t, 3> kDepths = {16, 200, 510};
// Deep wraps per reply: each costs the client a recursion per level.
constexpr int kMaxDepthWraps = 4;
// Arrays with more items than this are not offered for copying.
constexpr std::size_t kMaxCopiedItems = 8;
// What a level of the depth attack writes at most: {"a":...}.
constexpr std::size_t kLevelBytes = 6;
// Another kind of value put in a scalar's place may nest a level deeper.
constexpr int kRetypeLevels = 1;
static_assert(ReplyRewriter::kMaxDepth > rt::JsonLimits::kMaxDepth, "the depth attack passes the client's bound");

std::uint64_t mix(std::uint64_t x) {  // splitmix64's finaliser
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Passing an earlier result as `hash` continues it: hashing the body with the path's hash gives
// the hash of the path followed by the body.
std::uint64_t hashText(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ULL) {  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

// How deep a tree nests ("[[1]]" is 2, a scalar 0).
int depthOf(const rt::Json& node) {
  // An empty container has no child to count, so it is set to 1 by hand: "[]" is 1 and "[[]]" is
  // 2.
  int deepest = 0;
  if (node.is_structured()) {
    for (const auto& child : node) deepest = std::max(deepest, depthOf(child) + 1);
    if (node.empty()) deepest = 1;
  }
  return deepest;
}

// Appends whole pieces only, so a multi-byte character is never cut. The result may run past
// `bytes` by less than one piece: 4 bytes asked of a three-byte piece give 6. `piece` must not be
// empty, or the loop would not end.
std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

// One reply's rewriting. The engine's own output only (never a standard
// distribution, whose results differ between libraries), so that a seed
// replays anywhere.
class Rewrite {
 public:
  // `depth`: how deep the reply nests before the rewrite.
  Rewrite(const ReplyRewritePlan& plan, std::uint64_t seed, int depth)
      : plan_(plan), random_(seed), depthRoom_(ReplyRewriter::kMaxDepth - depth - kRetypeLevels) {}

  // Children go before their parent, so whatever a node is replaced by or wrapped in is not itself
  // rewritten, and a copied array repeats items that are already changed.
  void value(rt::Json& node, int level) {
    if (node.is_object()) {
      // Only at the root do these two keys keep their values; the same names deeper down are
      // rewritten like others.
      const bool envelope = level == 0 && (node.contains("ret") || node.contains("errcode"));
      for (auto entry : node.items()) {
        if (envelope && (entry.key() == "ret" || entry.key() == "errcode")) continue;
        value(entry.value(), level + 1);
      }
    } else if (node.is_array()) {
      for (auto& child : node) value(child, level + 1);
    }
    leafOrWhole(node, level);
  }

 private:
  std::uint64_t next() { return random_(); }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& choices) { return choices[below(N)]; }

  // Collects the changes that both fit the node and are in the plan, then picks one. A string with
  // the full plan fills all four slots (strings, paths, depth, types), hence the count checks. The
  // root is neither wrapped nor retyped, so an object or array stays one at the top.
  void leafOrWhole(rt::Json& node, int level) {
    std::array<ReplyAttack, 4> applicable{};
    std::size_t count = 0;
    const auto offer = [&](ReplyAttack attack, bool applies) {
      if (applies && plan_.has(attack)) applicable[count++] = attack;
    };
    offer(ReplyAttack::Numbers, node.is_number());
    offer(ReplyAttack::Strings, node.is_string());
    offer(ReplyAttack::Paths, node.is_string());
    offer(ReplyAttack::Lists, node.is_array() && !node.empty() && node.size() <= kMaxCopiedItems);
    if (count < applicable.size()) {
      offer(ReplyAttack::Depth, level > 0 && depthWraps_ < kMaxDepthWraps && depthRoom_ > 1);
    }
    if (count < applicable.size()) offer(ReplyAttack::Types, level > 0);
    // With nothing applicable no number is drawn. Each draw moves the engine on, so adding,
    // dropping or reordering one changes what existing seeds produce.
    if (count == 0 || below(2) == 0) return;
    switch (applicable[below(count)]) {
      case ReplyAttack::Numbers: number(node); break;
      case ReplyAttack::Strings: string(node); break;
      case ReplyAttack::Paths: path(node); break;
      case ReplyAttack::Lists: copies(node); break;
      case ReplyAttack::Depth: deepen(node); break;
      case ReplyAttack::Types: retype(node); break;
    }
  }

  // Puts `replacement` in the node's place when the budget affords its text
  // (and the huge number written over its marker); else the node stays.
  void replace(rt::Json& node, rt::Json replacement) {
    // Charges the full text of the replacement and gives no credit for the text it removes, so the
    // budget errs on the high side. A -1 costs 2 + 20 = 22 bytes.
    const std::size_t cost = rt::toJsonText(replacement).size() + kHugeNumber.size();
    if (cost > budget_) return;
    budget_ -= cost;
    node = std::move(replacement);
  }

  void number(rt::Json& node) {
    rt::Json other;
    switch (below(12)) {
      // The marker's quotes are dropped here because writing the tree as text puts them back.
      case 0: other = std::string(kHugeMarker.substr(1, kHugeMarker.size() - 2)); break;
      case 1: other = std::numeric_limits<std::int64_t>::max(); break;
      case 2: other = std::numeric_limits<std::int64_t>::min(); break;
      case 3: other = std::numeric_limits<std::uint64_t>::max(); break;
      case 4: other = 4294967297LL; break;   // 2^32 + 1
      case 5: other = 2147483648LL; break;   // 2^31
      case 6: other = -1; break;
      case 7: other = 1e308; break;
      case 8: other = -1e308; break;
      case 9: other = 0.5; break;
      case 10: other = node.is_number() ? node.get<double>() + 0.75 : 3.75; break;
      default: other = 1.5e-300; break;
    }
    replace(node, std::move(other));
  }

  void string(rt::Json& node) {
    // Built once on first use and shared by later rewrites.
    static const std::array<std::string, 12> kOdd = {
        repeated("x", ReplyRewriter::kLongText),
        repeated("\u9577", ReplyRewriter::kLongText),            // three bytes each
        repeated("\U0001F600", ReplyRewriter::kLongText),        // four bytes each
        std::string(),
        std::string("   "),
        "\u202Eevil\u202C.png",                                  // right-to-left override
        "e" + repeated("\u0301", 600),                           // combining marks piled up
        "\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F3FD",  // joined emoji
        "\uFEFF\uFFFE\uFFFF\U0010FFFF",                          // byte-order mark, noncharacters
        std::string("a\0b", 3),                                  // a NUL inside
        "\u2028\u2029\r\n\t",                                    // line separators
        "%s%n%x%d{}{0}",
    };
    replace(node, pick(kOdd));
  }

  void path(rt::Json& node) {
    static const std::array<const char*, 10> kPaths = {
        "../",
        "..",
        "../../../../../../etc/passwd",
        "a/../../b",
        "/",
        "./.",
        "..\\..\\x",
        "%2e%2e%2f%2e%2e%2f",
        "/../../tmp/kelpa-escape",
        "http://127.0.0.1:9/../../x.png",
    };
    const std::string piece = pick(kPaths);
    // Either appends to the text that was there, so "a.png" may become "a.png/../", or replaces it
    // outright.
    if (node.is_string() && below(2) == 0) {
      replace(node, node.get<std::string>() + "/" + piece);
    } else {
      replace(node, piece);
    }
  }

  // Repeats the items until the array holds them `times` times, the originals included: 3 items
  // with `times` at 4 end as 12. When the budget does not cover two rounds, the node and the
  // budget stay as they are.
  void copies(rt::Json& node) {
    const std::size_t size = std::max<std::size_t>(rt::toJsonText(node).size(), 1);
    const std::size_t affordable = budget_ / size;
    const std::size_t times = std::min(ReplyRewriter::kListCopies, affordable);
    if (times < 2) return;
    budget_ -= times * size;
    // A copy is needed, since push_back on the array being iterated could invalidate the
    // iteration.
    const rt::Json items = node;
    for (std::size_t i = 1; i < times; ++i) {
      for (const auto& item : items) node.push_back(item);
    }
  }

  // Every wrap spends levels of one room, so wraps nested in wraps stay
  // within the bound as well.
  void deepen(rt::Json& node) {
    ++depthWraps_;
    // The smallest of three limits wins: a pick of 200 with room for 150 gives 150 levels, budget
    // permitting. The cast relies on leafOrWhole() offering this change only while the room is
    // above 1; a negative room would turn into a huge count.
    const std::size_t levels =
        std::min({pick(kDepths), static_cast<std::size_t>(depthRoom_), budget_ / kLevelBytes});
    const bool objects = below(2) == 0;
    if (levels < 2) return;
    depthRoom_ -= static_cast<int>(levels);
    budget_ -= levels * kLevelBytes;
    rt::Json wrapped = std::move(node);
    // Builds from the inside out, moving the tree at each step instead of copying it. Two levels
    // around 7 give [[7]] or {"a":{"a":7}}.
    for (std::size_t i = 0; i < levels; ++i) {
      rt::Json outer = objects ? rt::Json::object() : rt::Json::array();
      if (objects) {
        outer["a"] = std::move(wrapped);
      } else {
        outer.push_back(std::move(wrapped));
      }
      wrapped = std::move(outer);
    }
    node = std::move(wrapped);
  }

  void retype(rt::Json& node) {
    static const std::array<rt::Json, 8> kOthers = {
        rt::Json("12abc"), rt::Json("NaN"),          rt::Json(7),
        rt::Json(-1e308),  rt::Json::object(),       rt::Json::array({1, "2", nullptr}),
        rt::Json(true),    rt::Json(nullptr),
    };
    // Something of another kind than the node was.
    for (int tries = 0; tries < 4; ++tries) {
      const rt::Json& other = pick(kOthers);
      if (other.type() == node.type()) continue;
      replace(node, other);
      return;
    }
    // Reached when four picks in a row had the node's own type; the fallback still differs in
    // kind, a number for a string and a string for the rest.
    replace(node, node.is_string() ? rt::Json(7) : rt::Json("7"));
  }

  // Held by reference, so the plan must outlive this object; rewrite() passes its own member to a
  // local Rewrite.
  const ReplyRewritePlan& plan_;
  std::mt19937_64 random_;
  std::size_t budget_ = ReplyRewriter::kGrowthBudget;  // bytes the rewrite may still add
  int depthRoom_;                                      // levels the depth attack may still add
  int depthWraps_ = 0;
};

}  // namespace

// Empty names are skipped and repeated ones add nothing, so ",depth,,depth" means depth alone. An
// unknown name fails the whole list, and so does a list that names nothing.
rt::Result<ReplyRewritePlan> ReplyRewritePlan::parse(std::string_view attacks, std::uint64_t seed) {
  ReplyRewritePlan plan;
  plan.seed = seed;
  std::size_t from = 0;
  while (from <= attacks.size()) {
    // Without a further comma, `to` becomes the text's length and `from` ends one past it, which
    // stops the loop. For "depth,types", `to` is 5 and then 11, and `from` is 6 and then 12.
    const std::size_t to = std::min(attacks.find(',', from), attacks.size());
    const std::string_view name = attacks.substr(from, to - from);
    from = to + 1;
    if (name.empty()) continue;
    if (name == "all") {
      for (const auto& [_, attack] : kAttackNames) plan.attacks |= static_cast<unsigned>(attack);
      continue;
    }
    const auto known = std::find_if(kAttackNames.begin(), kAttackNames.end(),
                                    [&](const auto& entry) { return name == entry.first; });
    if (known == kAttackNames.end()) {
      return rt::Status::Error("ReplyRewritePlan", 1,
                               "unknown attack \"" + std::string(name) +
                                   "\" (all, numbers, strings, paths, lists, depth, types)");
    }
    plan.attacks |= static_cast<unsigned>(known->second);
  }
  if (plan.attacks == 0) return rt::Status::Error("ReplyRewritePlan", 2, "no attack named");
  return plan;
}

// Gives, for example, "numbers,depth seed 7", in table order whatever order parse() was given.
std::string ReplyRewritePlan::describe() const {
  std::string names;
  for (const auto& [name, attack] : kAttackNames) {
    if (!has(attack)) continue;
    if (!names.empty()) names += ",";
    names += name;
  }
  return names + " seed " + std::to_string(seed);
}

ReplyRewriter::ReplyRewriter(ReplyRewritePlan plan) : plan_(std::move(plan)) {}

// Bodies that do not start like a JSON object or array, belong to a spared path or fail to parse
// come back byte for byte.
std::string ReplyRewriter::rewrite(std::string_view path, std::string_view body) const {
  const auto start = body.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || (body[start] != '{' && body[start] != '[')) return std::string(body);
  if (std::find(plan_.sparedPaths.begin(), plan_.sparedPaths.end(), path) != plan_.sparedPaths.end()) {
    return std::string(body);
  }
  auto tree = rt::readJson(body);
  if (!tree.ok()) return std::string(body);
  // The depth is measured before the walk, because the room for wraps is what the original nesting
  // leaves of kMaxDepth.
  Rewrite rewrite(plan_, mix(plan_.seed ^ mix(hashText(body, hashText(path)))), depthOf(*tree));
  rewrite.value(*tree, 0);
  std::string text = rt::toJsonText(*tree);
  // Runs on the finished text, as the tree cannot hold this number. The search resumes after each
  // inserted number.
  for (auto at = text.find(kHugeMarker); at != std::string::npos; at = text.find(kHugeMarker, at)) {
    text.replace(at, kHugeMarker.size(), kHugeNumber);
    at += kHugeNumber.size();
  }
  // Counts replies that went through the walk, even if the draws left each node alone.
  ++rewritten_;
  return text;
}

}  // namespace backend
