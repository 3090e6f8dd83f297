#include "im/message/ChatContentKinds.h"

#include <array>

#include "proto/WireValues.h"

namespace {

using Shape = ChatContentShape;
using K = ChatContentKinds;

constexpr std::array<ChatContentKind, 13> kChatContentKindTable{{
    {K::kSystemLine, Shape::kText, false, "", nullptr},
    {K::kText, Shape::kText, true, "", "text"},
    {K::kImage, Shape::kMedia, true, "[图片]", "image"},
    {K::kAudio, Shape::kMedia, true, "[音频]", "voice"},
    {K::kVideo, Shape::kMedia, true, "[视频]", "video"},
    {K::kArticles, Shape::kArticles, true, "", nullptr},
    {K::kLocation, Shape::kLocation, true, "[位置信息]", "location"},
    {K::kMusic, Shape::kMusic, true, "[音乐]", nullptr},
    {K::kLink, Shape::kLink, true, "[链接]", "link"},
    {K::kEvent, Shape::kEvent, true, "", "event"},
    {K::kCard, Shape::kCard, true, "[名片]", "card"},
    {K::kMobileBroadcast, Shape::kArticles, true, "[移动广播]", nullptr},
    {K::kWorkNotice, Shape::kWorkNotice, false, "", nullptr},
}};

// The wire's numbers and ours are the same.
static_assert(K::kText == static_cast<std::int32_t>(wire::ContentType::Text));
static_assert(K::kImage == static_cast<std::int32_t>(wire::ContentType::Image));
static_assert(K::kAudio == static_cast<std::int32_t>(wire::ContentType::Audio));
static_assert(K::kVideo == static_cast<std::int32_t>(wire::ContentType::Video));
static_assert(K::kArticles == static_cast<std::int32_t>(wire::ContentType::Articles));
static_assert(K::kLocation == static_cast<std::int32_t>(wire::ContentType::Location));
static_assert(K::kMusic == static_cast<std::int32_t>(wire::ContentType::Music));
static_assert(K::kLink == static_cast<std::int32_t>(wire::ContentType::Link));
static_assert(K::kEvent == static_cast<std::int32_t>(wire::ContentType::Event));
static_assert(K::kCard == static_cast<std::int32_t>(wire::ContentType::Card));
static_assert(K::kMobileBroadcast == static_cast<std::int32_t>(wire::ContentType::MobileBroadcast));
static_assert(K::kWorkNotice == static_cast<std::int32_t>(wire::ContentType::WorkNotice));

}  // namespace

const ChatContentKind* ChatContentKinds::of(std::int32_t type) {
  for (const auto& kind : kChatContentKindTable)
    if (kind.type == type) return &kind;
  return nullptr;
}

std::span<const ChatContentKind> ChatContentKinds::all() { return kChatContentKindTable; }
