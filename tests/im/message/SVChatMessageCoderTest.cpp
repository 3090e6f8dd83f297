/*
 * Runs chat models through SVChatMessageCoder and back, looking at class, content type and
 * description, with a closer look at two kinds. The remaining tests cover the single receiver
 * shorthand, the request built for saving a message and the filtering of incoming pushes. Encoding
 * replaces the description on the model for kinds with a preview text, so descriptions are read
 * after it.
 */
#include "im/message/SVChatMessageCoder.h"

#include <gtest/gtest.h>

#include "im/message/SVSaveMessage.h"
#include "im/message/SVTranspondMessage.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace {

TEST(SVChatMessageCoderTest, EachKindLeavesWithItsPreviewTextAndComesBackAsItsClass) {
  // The description is the one expected on the model after encoding and again on the decoded copy.
  struct Case {
    std::shared_ptr<SVChatMessaegModel> model;
    std::string description;
  };
  auto textModel = SVTextChatMessaegModel::create();
  textModel->content = "hi";
  textModel->description = "hi";
  auto picture = SVMediaChatMessageModel::create(1);
  picture->mediaName = "a.jpg";
  picture->mediaSize = 100;
  // This text must be gone after encoding, replaced by the preview of pictures.
  picture->description = "whatever";
  auto location = SVLocationChatMessageModel::create();
  location->latitude = 1.5;
  location->label = "school";
  auto card = SVCardChatMessageModel::create();
  card->cardUserID = 9;
  auto link = SVLinkInfoChatMessageModel::create();
  link->linkInofDescription = "about";
  auto broadcast = SVArticlesChatMessageModel::create(13);
  auto event = SVEventChatMessageModel::create();
  event->eventKey = "k";
  // Text keeps its own description. An event has no preview text and was given no description, so
  // it stays empty.
  const Case cases[] = {{textModel, "hi"},          {picture, "[图片]"},    {SVMediaChatMessageModel::create(2), "[音频]"},
                        {SVMediaChatMessageModel::create(3), "[视频]"}, {location, "[位置信息]"}, {card, "[名片]"},
                        {link, "[链接]"},            {broadcast, "[移动广播]"}, {event, ""}};
  for (const auto& c : cases) {
    auto bytes = SVChatMessageCoder::encode(*c.model);
    ASSERT_TRUE(bytes.ok()) << c.model->contextType;
    EXPECT_EQ(c.model->description, c.description);
    auto back = SVChatMessageCoder::decode(*bytes);
    ASSERT_TRUE(back.ok()) << c.model->contextType;
    EXPECT_EQ((*back)->contextType, c.model->contextType);
    // The coder hands back a base pointer; typeid on the objects compares their concrete classes.
    EXPECT_EQ(typeid(**back), typeid(*c.model));
    EXPECT_EQ((*back)->description, c.description);
  }
  auto back = SVChatMessageCoder::decode(*SVChatMessageCoder::encode(*picture));
  EXPECT_EQ(std::dynamic_pointer_cast<SVMediaChatMessageModel>(*back)->mediaName, "a.jpg");
  back = SVChatMessageCoder::decode(*SVChatMessageCoder::encode(*link));
  // A link has two descriptions. The shared one becomes the preview text, while
  // linkInofDescription travels in the body and must come back untouched.
  EXPECT_EQ(std::dynamic_pointer_cast<SVLinkInfoChatMessageModel>(*back)->linkInofDescription, "about");
}

TEST(SVChatMessageCoderTest, WorkNoticesAndBareModelsHaveNoSendForm) {
  EXPECT_FALSE(SVChatMessageCoder::encode(*SVWorkNoticeMessageModel::create()).ok());
  // Content type 0 on the base class is refused, since there is no subclass to supply a body.
  EXPECT_FALSE(SVChatMessageCoder::encode(*SVChatMessaegModel::create(0)).ok());
}

TEST(SVMessageModelTest, ToUserIDStandsForASingleAcceptor) {
  auto m = SVTextChatMessaegModel::create();
  EXPECT_EQ(m->messageType, 1001);
  EXPECT_EQ(m->invalidateTime, 604800);
  EXPECT_EQ(m->createTime(), 0);
  m->acceptors = {1, 2, 3};
  m->setToUserID(5);
  EXPECT_EQ(m->acceptors, std::vector<uint32_t>{5});
  // Reading a single receiver from a list of two gives 0, not the first entry.
  m->acceptors = {1, 2};
  EXPECT_EQ(m->toUserID(), 0);
}

TEST(SVSaveMessageTest, TheSaveRequestCarriesTheEnvelopeAndThePushText) {
  // Must come before the save message is built, because the push text begins with this name.
  rt::UserDefaults::standard().setObject(SVSaveMessage::kUserRecordKey, {{"username", "Lin"}});
  auto picture = SVMediaChatMessageModel::create(1);
  picture->acceptors = {4, 5};
  picture->uniqueID = 77;
  picture->SendToSelf = 0;
  auto save = SVSaveMessage::fromChatModel(*picture);
  ASSERT_TRUE(save.ok());
  const auto req = save->toRequest();
  EXPECT_EQ(req.strapnsstring(), "Lin:\r\n[图片]");
  EXPECT_EQ(req.dwacceptors_size(), 2);
  EXPECT_EQ(req.dwinvalidtime(), 604800u);
  // Inverted from the model, where SendToSelf is 0.
  EXPECT_EQ(req.cneedsend2myself(), 1u);
  EXPECT_EQ(req.ddwid64(), 77u);
  EXPECT_FALSE(req.has_strmessageid());

  picture->groupID = 8;  // a group message carries no acceptors
  EXPECT_EQ(SVSaveMessage::fromChatModel(*picture)->toRequest().dwacceptors_size(), 0);
}

TEST(SVTranspondMessageTest, PushesAreAdjustedOrDroppedByKind) {
  struct Case {
    uint32_t type, groupId, groupType;
    bool kept;
    int32_t expectedGroupType;
    uint32_t expectedGroupId;
  };
  // Group type 4 drops a 1001 push for group 5 but not for group 70000000. Types 1009 and 1008 let
  // group 5 through with group type 8 or 9, and 1004 has both group values reset to 0.
  const Case cases[] = {{1001, 5, 4, false, 0, 0},        {1001, 70000000, 4, true, 4, 70000000},
                        {1009, 5, 4, true, 8, 5},         {1008, 5, 4, true, 9, 5},
                        {1004, 12, 6, true, 0, 0},        {1001, 3, 1, true, 1, 3}};
  for (const auto& c : cases) {
    wire::pushMessageReq push;
    push.set_dwmessagetype(c.type);
    push.set_dwgroupid(c.groupId);
    push.set_dwgrouptype(c.groupType);
    push.set_dwcreatetime(1000);
    auto m = SVTranspondMessage::fromPush(push);
    // Presence is asserted first, as the checks below read through the optional.
    ASSERT_EQ(m.has_value(), c.kept) << c.type << "/" << c.groupId;
    if (!m) continue;
    EXPECT_EQ(m->groupType, c.expectedGroupType);
    EXPECT_EQ(m->groupID, c.expectedGroupId);
    EXPECT_EQ(m->createTime, 1000);
  }
}

}  // namespace
