#pragma once

// Fixture of the conversation screen tests: the bubble fixture (a signed-in
// user against the stand-in, recording pages of later areas), the chat's
// screens registered by class name, the manual clock at a fixed wall time,
// helpers that store conversations and messages, and one that opens the
// screen as an opener does: made by class name, handed its inputs, pushed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "chat/manager/ChatManager.h"
#include "chat/screens/ChatScreens.h"
#include "chat/screens/bubbles/ChatDateRow.h"
#include "chat/screens/bubbles/SVChatTableViewCell.h"
#include "chat/screens/conversation/SVChatViewController.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "foundation/model/SVModel.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Screen.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"

namespace conversation_test {

inline constexpr int64_t kNow = 1700000000;

class ConversationTest : public bubble_test::BubbleTest {
 protected:
  void SetUp() override {
    BubbleTest::SetUp();
    waitForTheLoginsOfflineQuery();
    registerChatScreens();
    rt::Clock::shared().setManual(true);
    rt::Clock::shared().setWallTime(rt::Clock::WallTime(std::chrono::seconds(kNow)));
  }
  void TearDown() override {
    rt::RunLoop::main().drain();
    BubbleTest::TearDown();
  }

  // The sign-in ends with an offline query whose end reloads open
  // conversations; it is let finish first, so it does not land amid a test.
  void waitForTheLoginsOfflineQuery() {
    const bool asked = im->messageStoreServer().receivedCount(wire::CommandId::GetGroupMessage) > 0;
    int loads = 0;
    rt::NotificationCenter::defaultCenter().addObserver(&loads, SVCHChatDbOperation::kLoadChatDataNotification,
                                                        nullptr, [&loads](const rt::Notification&) { ++loads; });
    if (!asked) (void)rt::RunLoop::main().runUntil([&] { return loads > 0; }, std::chrono::milliseconds(5000));
    rt::RunLoop::main().drain();
    rt::NotificationCenter::defaultCenter().removeObserver(&loads);
  }

  static void advance(double seconds) {
    rt::Clock::shared().advance(
        std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(seconds)));
    rt::RunLoop::main().drain();
  }

  static std::shared_ptr<ModelObject> person(int32_t id, const std::string& name = "Bob") {
    return SVModel::makeWithDictionary<SVFriendModel>({{"userId", std::to_string(id)}, {"userName", name}});
  }
  static std::shared_ptr<ModelObject> group(int32_t id, const std::string& name = "Maths") {
    return SVModel::makeWithDictionary<SVModelGroupInfo>({{"groupId", std::to_string(id)}, {"groupName", name}});
  }
  static std::shared_ptr<ModelObject> discussion(int32_t id, const std::string& name = "") {
    return SVModel::makeWithDictionary<SVModelDiscussInfo>({{"groupId", std::to_string(id)}, {"groupName", name}});
  }
  static std::shared_ptr<ModelObject> schoolClass(int32_t id, const std::string& name = "Class 3") {
    return SVModel::makeWithDictionary<SVModelClassInfo>({{"classId", std::to_string(id)}, {"className", name}});
  }
  static std::shared_ptr<SVModelPublic> account(int32_t id, const rt::Json& menus = rt::Json::array()) {
    auto model = SVModel::makeWithDictionary<SVModelPublic>({{"publicId", std::to_string(id)}, {"publicName", "Kelpa"}});
    model->menus = menus;
    return model;
  }

  std::shared_ptr<SessionHistory> conversation(int32_t userId, int32_t kind, const std::string& name = "") {
    auto row = std::make_shared<SessionHistory>();
    row->userId = userId;
    row->sessionType = kind;
    row->userName = name;
    row->creatTime = kNow;
    (void)row->toInsertSql();
    EXPECT_NE(row->autoID, 0);
    return row;
  }
  // A stored text (or other kind) message of the conversation.
  std::shared_ptr<MessageData> stored(const std::shared_ptr<SessionHistory>& session, int64_t time,
                                      const std::string& text, int32_t from = 0, int32_t status = 1,
                                      int32_t contentType = 0) {
    auto m = std::make_shared<MessageData>();
    m->sessionID = session->autoID;
    m->creatTime = time;
    m->userId = from == 0 ? own : from;
    m->msgType = 1001;
    m->contentType = contentType;
    m->msgSendStatus = status;
    m->msgContent = text;
    m->chatMsgTextInfo.strContent = text;
    m->msgID = "m" + std::to_string(time) + text;
    (void)m->addMessageData();
    EXPECT_NE(m->autoID, 0);
    return m;
  }

  // The screen as an opener makes it: by class name, its inputs, pushed.
  std::shared_ptr<SVChatViewController> open(int32_t kind, const std::shared_ptr<ModelObject>& target,
                                             int32_t mode = 0) {
    auto screen = std::dynamic_pointer_cast<SVChatViewController>(
        rt::ClassRegistry::shared().create(ConversationScreenInputs::kClassName));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    // A number no kind has stays as it is: the screen must open it without a target.
    screen->chatType = static_cast<ConversationKind>(kind);
    screen->chatModel = mode;
    switch (kind) {
      case 0: screen->toUserInfo = target; break;
      case 1: screen->toGroupInfo = target; break;
      case 2: screen->toDiscussInfo = target; break;
      case 4: screen->toClassInfo = target; break;
      default: screen->publicModel = target; break;
    }
    show(screen);
    screen->tableView()->layoutIfNeeded();
    return screen;
  }

  // The rows as text: "date" for a date row, else the message's text.
  static std::vector<std::string> rowTexts(const SVChatViewController& screen) {
    std::vector<std::string> texts;
    for (const auto& row : *screen.chatDataArray) {
      if (auto m = std::dynamic_pointer_cast<MessageData>(row)) {
        texts.push_back(m->msgContent);
      } else {
        texts.push_back("date");
      }
    }
    return texts;
  }
  static std::size_t messageCount(const SVChatViewController& screen) {
    std::size_t n = 0;
    for (const auto& row : *screen.chatDataArray) n += std::dynamic_pointer_cast<MessageData>(row) != nullptr;
    return n;
  }
  // The stored row once the chat manager has run the writes queued so far.
  static std::shared_ptr<MessageData> storedRow(const MessageData& m) {
    if (auto manager = chat::ChatManager::current()) manager->waitForQueuedWork();
    return std::dynamic_pointer_cast<MessageData>(SVChatDB::shareChatDB()->queryMessageDataWithAutoID(m.sessionID, m.autoID));
  }
  static double screenHeight() { return ui::Screen::mainScreen().bounds().size.height; }

  // A row's height measured by a new bubble, as if nothing had been kept
  // (no voice rows: they follow a fixed rule).
  static double freshHeight(const SVChatViewController& screen, const std::shared_ptr<rt::Object>& row) {
    auto m = std::dynamic_pointer_cast<MessageData>(row);
    if (!m) return SVChatViewController::kDateRowHeight;
    auto measure = SVChatContentBaseView::create();
    measure->setType(toWire(screen.chatType));
    measure->setMessage(m);
    return measure->getContentCellHeight();
  }
  // Every row of the table has the height a new bubble gives it now, and the
  // rows follow one another below the header without gaps.
  static void expectRowsMeasuredAfresh(const SVChatViewController& screen) {
    auto table = screen.tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), static_cast<int>(screen.chatDataArray->size()));
    double y = table->rectForHeaderInSection(0).maxY();
    for (std::size_t i = 0; i < screen.chatDataArray->size(); ++i) {
      const ui::Rect rect = table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(i), 0));
      EXPECT_EQ(rect.size.height, freshHeight(screen, (*screen.chatDataArray)[i])) << "row " << i;
      EXPECT_EQ(rect.minY(), y) << "row " << i;
      y = rect.maxY();
    }
    EXPECT_EQ(table->contentSize().height, y);
  }
};

}  // namespace conversation_test
