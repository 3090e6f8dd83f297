#pragma once

// ConversationRowHeights: the measured heights of a conversation screen's
// message rows, so that a reload of the table measures only the rows that are
// new or changed. An entry belongs to one message object (rows keep their
// objects while the screen shows them) and holds a copy of everything a
// bubble's layout is made from: the conversation kind, the screen width, and
// the message's content type, sender, send status, time, text, cached
// content size (msgRect, msgViewRect), media, link, work-notice and article
// contents. A kept height is answered only while all of these are unchanged,
// so editing a row in place (new text, a status, a new size) measures it
// again; a row whose object is gone never matches.
//
// What the copy cannot see is left to the owner: a picture's size read from
// an image file that arrives later (forgetContentType), a deleted row
// (forget) and a list emptied or read afresh (clear). Which rows are one's
// own follows the signed-in user, who stays the same while a conversation
// screen is open.
//
// Owned by the screen; main thread only. Nothing fails: a miss is measured.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chat/store/MessageData.h"

class ConversationRowHeights {
 public:
  // The layout a height was measured for.
  struct Context {
    int chatType = 0;
    double screenWidth = 0;
    bool operator==(const Context&) const = default;
  };

  // The kept height of `message`, when it was measured for this context and
  // nothing it is made from has changed since.
  std::optional<double> find(const MessageData& message, const Context& context) const;
  // Keeps `height`, just measured for `message` as it is now (measuring may
  // have written its content size).
  void keep(const std::shared_ptr<MessageData>& message, const Context& context, double height);
  void forget(const MessageData& message);
  // Forgets every row of one content type.
  void forgetContentType(int32_t contentType);
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  // What a bubble's height is made from, copied at measuring time.
  struct Inputs {
    Context context;
    int32_t contentType = 0;
    int32_t userId = 0;
    int32_t msgSendStatus = 0;
    int64_t creatTime = 0;
    std::string userName;
    std::string msgContent;
    std::optional<std::string> msgRect;
    std::optional<std::string> msgViewRect;
    SVChatMsgMediaInfoModel media;
    SVChatLinkInfoModel link;
    SVChatWorkNoticeModel work;
    // Articles by value (a missing one as nothing), so that an article
    // edited in place does not compare equal to its own copy.
    std::vector<std::optional<SVArticleModel>> articles;

    static Inputs of(const MessageData& message, const Context& context);
    bool sameAs(const MessageData& message, const Context& context) const;
  };
  struct Entry {
    std::weak_ptr<MessageData> row;  // expired: the address may name another row now
    Inputs inputs;
    double height = 0;
  };

  // Drops the entries of rows that are gone, once the map has doubled.
  void pruneIfGrown();

  std::unordered_map<const MessageData*, Entry> entries_;
  std::size_t pruneAt_ = 64;
};
