/*
 * Keeps the injected fault rules under one mutex, hands them to server threads and wakes the
 * threads waiting on a delay. A thread calls take() and passes the rule it got to hold(), which
 * compares the rule's ticket with the current release count.
 */
#include "tools/backend/http/HttpFaults.h"

namespace backend {

void HttpFaults::inject(HttpFault fault, std::string path, int times, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  rules_.push_back(Rule{fault, std::move(path), times, delay});
}

void HttpFaults::clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
  ++releases_;
  released_.notify_all();
}

std::optional<HttpFaults::Rule> HttpFaults::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (!it->path.empty() && it->path != path) continue;
    if (it->remaining == 0) continue;
    Rule rule = *it;
    rule.ticket = releases_;
    // With times 2, the first take leaves 1 and the second erases the rule; a negative count is
    // never lowered.
    if (it->remaining > 0 && --it->remaining == 0) rules_.erase(it);
    ++applied_;
    return rule;
  }
  return std::nullopt;
}

bool HttpFaults::hold(const Rule& rule) {
  std::unique_lock lock(mutex_);
  return released_.wait_for(lock, rule.delay, [&] { return interrupted_ || releases_ != rule.ticket; });
}

void HttpFaults::interruptAll() {
  std::lock_guard lock(mutex_);
  // Never reset, not even by clear(), so later holds return at once.
  interrupted_ = true;
  released_.notify_all();
}

int HttpFaults::applied() const {
  std::lock_guard lock(mutex_);
  return applied_;
}

void HttpFaults::setRewriter(std::shared_ptr<const ReplyRewriter> rewriter) {
  std::lock_guard lock(mutex_);
  rewriter_ = std::move(rewriter);
}

std::shared_ptr<const ReplyRewriter> HttpFaults::rewriter() const {
  std::lock_guard lock(mutex_);
  return rewriter_;
}

}  // namespace backend
