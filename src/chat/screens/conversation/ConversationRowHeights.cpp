/*
 * Caches row heights by message address and checks each find against a snapshot of the message
 * taken when its height was kept. keep() stores the height with the copy made by Inputs::of, and
 * find() compares that copy through sameAs. The two must cover the same fields: one left out of
 * sameAs would let an outdated height through.
 */
#include "chat/screens/conversation/ConversationRowHeights.h"

#include <algorithm>

namespace {

// Floor of the prune threshold, so that a small map is not swept again and again; pruneAt_ starts
// at the same 64.
constexpr std::size_t kMinimumPruneSize = 64;

bool sameArticles(const std::vector<std::optional<SVArticleModel>>& kept,
                  const std::vector<std::shared_ptr<SVArticleModel>>& now) {
  if (kept.size() != now.size()) return false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Position counts: a missing article matches only a missing one at the same index. Past this
    // check both sides are present or both absent, so the next line can dereference them.
    if (kept[i].has_value() != (now[i] != nullptr)) return false;
    if (kept[i] && !(*kept[i] == *now[i])) return false;
  }
  return true;
}

}  // namespace

ConversationRowHeights::Inputs ConversationRowHeights::Inputs::of(const MessageData& message,
                                                                  const Context& context) {
  Inputs inputs;
  inputs.context = context;
  inputs.contentType = message.contentType;
  inputs.userId = message.userId;
  inputs.msgSendStatus = message.msgSendStatus;
  inputs.creatTime = message.creatTime;
  inputs.userName = message.userName;
  inputs.msgContent = message.msgContent;
  inputs.msgRect = message.msgRect;
  inputs.msgViewRect = message.msgViewRect;
  inputs.media = message.chatMsgMediaInfo;
  inputs.link = message.chatLinkInfo;
  inputs.work = message.chatWork;
  const auto& articles = message.chatArticles.arrArticlesArray;
  inputs.articles.reserve(articles.size());
  for (const auto& article : articles) {
    inputs.articles.push_back(article ? std::optional<SVArticleModel>(*article) : std::nullopt);
  }
  return inputs;
}

bool ConversationRowHeights::Inputs::sameAs(const MessageData& message, const Context& now) const {
  // Cheap fields first: most misses differ in one of them.
  return context == now && contentType == message.contentType && userId == message.userId &&
         msgSendStatus == message.msgSendStatus && creatTime == message.creatTime &&
         msgRect == message.msgRect && msgViewRect == message.msgViewRect && msgContent == message.msgContent &&
         userName == message.userName && media == message.chatMsgMediaInfo && link == message.chatLinkInfo &&
         work == message.chatWork && sameArticles(articles, message.chatArticles.arrArticlesArray);
}

std::optional<double> ConversationRowHeights::find(const MessageData& message, const Context& context) const {
  const auto at = entries_.find(&message);
  if (at == entries_.end() || at->second.row.expired()) return std::nullopt;
  // A mismatch leaves the old entry in place; the keep() that follows a new measurement overwrites
  // it.
  if (!at->second.inputs.sameAs(message, context)) return std::nullopt;
  return at->second.height;
}

void ConversationRowHeights::keep(const std::shared_ptr<MessageData>& message, const Context& context,
                                  double height) {
  if (!message) return;
  // Replaces an entry already held for this address, its weak pointer included; a plain insert
  // would leave the old height standing.
  entries_.insert_or_assign(message.get(), Entry{message, Inputs::of(*message, context), height});
  pruneIfGrown();
}

void ConversationRowHeights::forget(const MessageData& message) { entries_.erase(&message); }

void ConversationRowHeights::forgetContentType(int32_t contentType) {
  std::erase_if(entries_, [contentType](const auto& item) { return item.second.inputs.contentType == contentType; });
}

void ConversationRowHeights::clear() {
  entries_.clear();
  pruneAt_ = kMinimumPruneSize;
}

void ConversationRowHeights::pruneIfGrown() {
  if (entries_.size() <= pruneAt_) return;
  std::erase_if(entries_, [](const auto& item) { return item.second.row.expired(); });
  // Setting the threshold to twice the survivors keeps sweeps rare as the list grows. The 65th
  // entry starts the first sweep; if 50 survive, the next comes at 101 entries, and if 20 survive,
  // the floor puts it at 65 again.
  pruneAt_ = std::max(kMinimumPruneSize, 2 * entries_.size());
}
