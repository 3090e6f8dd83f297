/*
 * Holds one fixed table describing the chat content types and answers lookups by type number from
 * it. The table is built at compile time and never changes, so lookups need no lock and results
 * stay valid for the whole run.
 */
#include "im/message/ChatContentKinds.h"

#include <array>

#include "proto/WireValues.h"

namespace {

// The size is explicit: an extra row fails to compile, but a missing one would leave a zero-filled
// entry that a lookup could match. Shapes repeat, as articles and mobile broadcasts share one, so
// a shape does not identify a type. The last column is nullptr in some rows and must be checked
// before use as a string.
constexpr std::array<ChatContentKind, 13> kChatContentKindTable{{
    {ChatContentKinds::kSystemLine, ChatContentShape::kText, false, "", nullptr},
    {ChatContentKinds::kText, ChatContentShape::kText, true, "", "text"},
    {ChatContentKinds::kImage, ChatContentShape::kMedia, true, "[图片]", "image"},
    {ChatContentKinds::kAudio, ChatContentShape::kMedia, true, "[音频]", "voice"},
    {ChatContentKinds::kVideo, ChatContentShape::kMedia, true, "[视频]", "video"},
    {ChatContentKinds::kArticles, ChatContentShape::kArticles, true, "", nullptr},
    {ChatContentKinds::kLocation, ChatContentShape::kLocation, true, "[位置信息]", "location"},
    {ChatContentKinds::kMusic, ChatContentShape::kMusic, true, "[音乐]", nullptr},
    {ChatContentKinds::kLink, ChatContentShape::kLink, true, "[链接]", "link"},
    {ChatContentKinds::kEvent, ChatContentShape::kEvent, true, "", "event"},
    {ChatContentKinds::kCard, ChatContentShape::kCard, true, "[名片]", "card"},
    {ChatContentKinds::kMobileBroadcast, ChatContentShape::kArticles, true, "[移动广播]", nullptr},
    {ChatContentKinds::kWorkNotice, ChatContentShape::kWorkNotice, false, "", nullptr},
}};

// The wire's numbers and ours are the same.
static_assert(ChatContentKinds::kText == static_cast<std::int32_t>(wire::ContentType::Text));
// These checks let a number from the wire go straight to of(); renumbering one side stops the
// build.
static_assert(ChatContentKinds::kImage == static_cast<std::int32_t>(wire::ContentType::Image));
static_assert(ChatContentKinds::kAudio == static_cast<std::int32_t>(wire::ContentType::Audio));
static_assert(ChatContentKinds::kVideo == static_cast<std::int32_t>(wire::ContentType::Video));
static_assert(ChatContentKinds::kArticles ==
              static_cast<std::int32_t>(wire::ContentType::Articles));
static_assert(ChatContentKinds::kLocation ==
              static_cast<std::int32_t>(wire::ContentType::Location));
static_assert(ChatContentKinds::kMusic == static_cast<std::int32_t>(wire::ContentType::Music));
static_assert(ChatContentKinds::kLink == static_cast<std::int32_t>(wire::ContentType::Link));
static_assert(ChatContentKinds::kEvent == static_cast<std::int32_t>(wire::ContentType::Event));
static_assert(ChatContentKinds::kCard == static_cast<std::int32_t>(wire::ContentType::Card));
static_assert(ChatContentKinds::kMobileBroadcast ==
              static_cast<std::int32_t>(wire::ContentType::MobileBroadcast));
static_assert(ChatContentKinds::kWorkNotice ==
              static_cast<std::int32_t>(wire::ContentType::WorkNotice));

}  // namespace

const ChatContentKind* ChatContentKinds::of(std::int32_t type) {
  // A linear scan in which the first match wins, so a duplicated type would hide the later row. An
  // unknown number gives nullptr, which callers must handle.
  for (const auto& kind : kChatContentKindTable)
    if (kind.type == type) return &kind;
  return nullptr;
}

// The span views the table itself, in row order, without a copy.
std::span<const ChatContentKind> ChatContentKinds::all() { return kChatContentKindTable; }
