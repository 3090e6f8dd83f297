#pragma once

// Rewrites the JSON bodies of the stand-in's replies by a seeded plan, to
// see the client survive replies no real server sends. Each attack rewrites
// the values it applies to:
//   numbers  2^64+1, the 64- and 32-bit edges, -1, 1e308, and fractions such
//            as 0.5 where integers stand;
//   strings  16 KB texts, empty ones and odd Unicode (direction overrides,
//            piled-up combining marks, joiners, noncharacters, a NUL);
//   paths    "../" pieces in strings ("../../../../etc/passwd", "a/../../b");
//   lists    a list of 1 to 8 items copied up to 500 times;
//   depth    a value wrapped in 16, 200 or 510 levels of lists and objects
//            (the last with the reply's own levels passes the client's
//            bound of 512, so that reply is refused whole);
//   types    a number for a string, a list for an object, and so on.
// An eligible value is rewritten with even chances, by one of the attacks
// that apply to it. The envelope's "ret" and "errcode" stay as they were, so
// the client goes on to read the rest.
//
// Bounded, so that writing a rewritten reply stays short work: a rewrite adds
// at most kGrowthBudget bytes to a reply (an attack that would pass it is
// left out, a list copied fewer times, a wrap made shallower) and nests it at
// most kMaxDepth deep, a little past the client's bound, however many values
// the depth attack wraps and however they nest.
//
// Deterministic: the rewriting of a body depends only on the seed, the path
// and the body, not on the order replies go out, so a failing run replays
// with the same seed. Bodies that are not JSON, or past the read bounds, are
// left alone. Immutable after construction apart from the count: thread-safe.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/runtime/values/JsonValue.h"

namespace backend {

enum class ReplyAttack : unsigned {
  Numbers = 1u << 0,
  Strings = 1u << 1,
  Paths = 1u << 2,
  Lists = 1u << 3,
  Depth = 1u << 4,
  Types = 1u << 5,
};

struct ReplyRewritePlan {
  std::uint64_t seed = 0;
  unsigned attacks = 0;  // ReplyAttack bits
  // Paths whose replies stay as they are.
  std::vector<std::string> sparedPaths;

  bool has(ReplyAttack attack) const { return (attacks & static_cast<unsigned>(attack)) != 0; }
  // "all" or a comma-separated list of numbers, strings, paths, lists, depth, types.
  static rt::Result<ReplyRewritePlan> parse(std::string_view attacks, std::uint64_t seed);
  // "numbers,lists seed 7", for logs and replays.
  std::string describe() const;
};

class ReplyRewriter {
 public:
  static constexpr std::size_t kListCopies = 500;
  static constexpr std::size_t kLongText = 16 * 1024;
  static constexpr std::size_t kGrowthBudget = 256 * 1024;
  static constexpr int kMaxDepth = rt::JsonLimits::kMaxDepth + 8;

  explicit ReplyRewriter(ReplyRewritePlan plan);

  const ReplyRewritePlan& plan() const { return plan_; }
  // The body rewritten, or as it was when it is not JSON or the path is spared.
  std::string rewrite(std::string_view path, std::string_view body) const;
  // How many bodies were rewritten so far.
  std::uint64_t rewritten() const { return rewritten_.load(); }

 private:
  const ReplyRewritePlan plan_;
  mutable std::atomic<std::uint64_t> rewritten_{0};
};

}  // namespace backend
