#pragma once

// ChatContentKinds: the one table of the content kinds of chat messages (the
// contextType of the chat models, the contentType on the wire). Each kind
// says which model and wire body carry it (its shape), the preview text a
// sent message takes as its description, whether the client sends it at
// all, and its MsgType in the XML posted to
// public accounts. The coder, the public-account XML, the chat row conversion
// and the bubbles read it in place of switches over the numbers.
//
// Constant data; safe from any thread.

#include <cstdint>
#include <span>

// Which model class and wire body carry a kind.
enum class ChatContentShape : std::uint8_t {
  kText,        // SVTextChatMessaegModel, TextInfo
  kMedia,       // SVMediaChatMessageModel, MediaInfo
  kArticles,    // SVArticlesChatMessageModel, ArticleList
  kLocation,    // SVLocationChatMessageModel, Location
  kMusic,       // SVMusicInfoChatMessageModel, MusicInfo
  kLink,        // SVLinkInfoChatMessageModel, LinkInfo
  kEvent,       // SVEventChatMessageModel, Event
  kCard,        // SVCardChatMessageModel, Card
  kWorkNotice,  // SVWorkNoticeMessageModel, WorkNotice
};

struct ChatContentKind {
  std::int32_t type;
  ChatContentShape shape;
  bool sent;                      // the client encodes and sends messages of this kind
  const char* previewText;        // "" when a sent message keeps its description
  const char* publicAccountType;  // nullptr when not sent to public accounts
};

class ChatContentKinds {
 public:
  // A line of the conversation written by the client itself (text, never sent).
  static constexpr std::int32_t kSystemLine = -1;
  static constexpr std::int32_t kText = 0;
  static constexpr std::int32_t kImage = 1;
  static constexpr std::int32_t kAudio = 2;
  static constexpr std::int32_t kVideo = 3;
  static constexpr std::int32_t kArticles = 5;
  static constexpr std::int32_t kLocation = 6;
  static constexpr std::int32_t kMusic = 7;
  static constexpr std::int32_t kLink = 8;
  static constexpr std::int32_t kEvent = 9;
  static constexpr std::int32_t kCard = 10;
  static constexpr std::int32_t kMobileBroadcast = 13;
  static constexpr std::int32_t kWorkNotice = 14;

  // The kind of a content type; nullptr for a type no message carries.
  static const ChatContentKind* of(std::int32_t type);
  static std::span<const ChatContentKind> all();
};
