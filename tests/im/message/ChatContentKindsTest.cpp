/*
 * Holds the table of chat content kinds against the message coder. For each table entry an empty
 * model of the matching class is built from the entry's shape, encoded, and decoded again if the
 * entry is marked as sent. Lookups by type number are checked separately, including numbers that
 * must give no entry.
 */
#include "im/message/ChatContentKinds.h"

#include <gtest/gtest.h>

#include <memory>

#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"

namespace {

// An empty model of the class that carries the kind.
std::shared_ptr<SVChatMessaegModel> contentKindModel(const ChatContentKind& kind) {
  // Stays null until a case assigns it, and the switch has no default. A new shape needs its own
  // case here, or the write to contextType below dereferences null.
  std::shared_ptr<SVChatMessaegModel> model;
  switch (kind.shape) {
    case ChatContentShape::kText:
      model = SVTextChatMessaegModel::create();
      break;
    case ChatContentShape::kMedia:
      model = SVMediaChatMessageModel::create(kind.type);
      break;
    case ChatContentShape::kArticles:
      model = SVArticlesChatMessageModel::create(kind.type);
      break;
    case ChatContentShape::kLocation:
      model = SVLocationChatMessageModel::create();
      break;
    case ChatContentShape::kMusic:
      model = SVMusicInfoChatMessageModel::create();
      break;
    case ChatContentShape::kLink:
      model = SVLinkInfoChatMessageModel::create();
      break;
    case ChatContentShape::kEvent:
      model = SVEventChatMessageModel::create();
      break;
    case ChatContentShape::kCard:
      model = SVCardChatMessageModel::create();
      break;
    case ChatContentShape::kWorkNotice:
      model = SVWorkNoticeMessageModel::create();
      break;
  }
  // Several create() calls take no type, so the number from the table is set here for all shapes
  // alike.
  model->contextType = kind.type;
  return model;
}

// The table and the wire agree: a kind the client sends goes out with the
// body of its shape and comes back as the same kind; the others have no send
// form.
TEST(ChatContentKindsTest, EveryKindTheClientSendsComesBackAsItselfAndNoOtherIsSent) {
  for (const auto& kind : ChatContentKinds::all()) {
    SCOPED_TRACE(kind.type);
    auto model = contentKindModel(kind);
    auto bytes = ChatMessageCoder::encode(*model);
    // Kinds without a send form must fail to encode, and there are then no bytes to decode.
    if (!kind.sent) {
      EXPECT_FALSE(bytes.ok());
      continue;
    }
    ASSERT_TRUE(bytes.ok()) << bytes.status().toString();
    auto back = ChatMessageCoder::decode(*bytes);
    ASSERT_TRUE(back.ok()) << back.status().toString();
    EXPECT_EQ((*back)->contextType, kind.type);
    EXPECT_EQ(ChatMessageCoder::previewText(kind.type), kind.previewText);
  }
}

TEST(ChatContentKindsTest, TypesWithoutABodyHaveNoKind) {
  for (int32_t type : {-2, 4, 11, 12, 15}) EXPECT_EQ(ChatContentKinds::of(type), nullptr) << type;
  ASSERT_NE(ChatContentKinds::of(ChatContentKinds::kMobileBroadcast), nullptr);
  // Broadcasts have a type number of their own but share the article list body.
  EXPECT_EQ(ChatContentKinds::of(ChatContentKinds::kMobileBroadcast)->shape,
            ChatContentShape::kArticles);
}

}  // namespace
