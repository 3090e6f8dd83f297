#pragma once

// BroadcastMessage: what a mobile broadcast sends, made from the composer's
// fields once its photos are uploaded. storedRow() is the row kept in the
// broadcast conversation while the broadcast is sending (an article per photo
// under the photo's upload name, or one without a picture); message() is the
// articles message handed to the chat message centre (title and text on the
// first article, each photo's address on its own). A value filled by the
// composer; stateless otherwise, any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"

class MessageData;
class SVDownImageModel;

struct BroadcastMessage {
  static constexpr int32_t kMessageType = 1009;
  static constexpr int32_t kContentType = 13;
  // Peer and type of the broadcast conversation the row is stored under.
  static constexpr int32_t kBroadcastPeer = 8;

  std::string title;
  std::string text;
  // The receivers' ids; with sendType 1 they are users, else the first is a class.
  std::vector<int64_t> receivers;
  int sendType = 0;
  // The uploaded photos (their names and addresses), or none.
  std::shared_ptr<SVDownImageModel> pictures;
  int32_t senderId = 0;
  std::string senderName;
  int64_t createTime = 0;  // seconds

  std::shared_ptr<MessageData> storedRow() const;
  // `row` is the stored row: the message takes its type and time.
  std::shared_ptr<SVArticlesChatMessageModel> message(const MessageData& row) const;
  std::vector<SVArticle> articles() const;
};
