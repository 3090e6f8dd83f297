#pragma once

// Faults the HTTP stand-in injects on request, for one path or every path, for
// the next N requests or until cleared:
//   Status500        the reply is "500 Internal Server Error" with a plain body;
//   MalformedJson    a 200 reply whose body breaks off in the middle of a JSON object;
//   MissingEnvelope  a 200 JSON reply without "ret" and "errcode";
//   EmptyBody        a 200 reply without a body;
//   DeepJson         a 200 JSON reply in the envelope whose "data" object holds,
//                    under "nested", arrays nested 200,000 deep (400 KB);
//   WideJson         a 200 JSON reply in the envelope whose "data" object holds
//                    a million keys (about 12 MB);
//   Trickle          the reply served as usual, its body one byte per delay
//                    (real time), without a length, until the client goes;
//   Delay            the request is held for the delay (real time), then served
//                    as usual; clear() and the server's stop release it at once;
//   ResetConnection  the connection is closed without any reply.
// Apart from those, a ReplyRewriter may rewrite the JSON body of every reply
// served (setRewriter): the fault plan of a whole run rather than of a request.
// Every request received counts as one use. Rules are tried in the order they
// were injected; the first that matches and has uses left applies. Thread-safe: tests inject, server threads take.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace backend {

class ReplyRewriter;

enum class HttpFault {
  Status500,
  MalformedJson,
  MissingEnvelope,
  EmptyBody,
  DeepJson,
  WideJson,
  Delay,
  Trickle,
  ResetConnection
};

class HttpFaults {
 public:
  static constexpr int kUntilCleared = -1;
  static constexpr std::size_t kDeepJsonLevels = 200000;
  static constexpr std::size_t kWideJsonKeys = 1000000;

  struct Rule {
    HttpFault fault;
    std::string path;  // empty: every path
    int remaining;     // kUntilCleared: no limit
    std::chrono::milliseconds delay;
    // Set by take(): the release count when the rule was taken, so that a
    // clear() between take() and hold() still releases the request.
    std::uint64_t ticket = 0;
  };

  void inject(HttpFault fault, std::string path = {}, int times = kUntilCleared,
              std::chrono::milliseconds delay = std::chrono::seconds(60));
  // Drops every rule and releases the requests held by a delay.
  void clear();

  // Server side: the rule for a request to `path`, using up one of its uses.
  std::optional<Rule> take(const std::string& path);
  // Server side: holds the calling thread for the rule's delay or until a
  // clear() since the rule was taken, or interruptAll(); true when it was
  // released early.
  bool hold(const Rule& rule);
  // Releases every held request, now and from now on (the server is stopping).
  void interruptAll();
  // How many faults were applied so far.
  int applied() const;

  // Served replies go through `rewriter` from now on; null stops rewriting.
  void setRewriter(std::shared_ptr<const ReplyRewriter> rewriter);
  std::shared_ptr<const ReplyRewriter> rewriter() const;

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable released_;
  std::vector<Rule> rules_;
  std::uint64_t releases_ = 0;
  bool interrupted_ = false;
  int applied_ = 0;
  std::shared_ptr<const ReplyRewriter> rewriter_;
};

}  // namespace backend
