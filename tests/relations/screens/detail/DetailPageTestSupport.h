#pragma once

// The fixture of the detail page's tests: the relation screen fixture with
// the relation routes of the stand-in beside its search routes, a second
// account, the screens the detail page opens installed as the client does,
// and helpers that seed the relation and chat stores and find the page's
// views.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/manager/ChatManager.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/detail/SVURInformationVC.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace detail_test {

class DetailPageTest : public relation_screens_test::RelationScreenTest {
 protected:
  void SetUp() override {
    RelationScreenTest::SetUp();
    relations = backend::RelationRoutes::install(*server);
    relation_screens_test::installOpenedScreens();
    relation_screens_test::registerScreensOfOtherAreas();
    backend::BackendUser account;
    account.userName = "classmate";
    account.password = "secret";
    account.realName = "王小明";
    classmate = server->data().addUser(account);
    me = std::to_string(pupil.userId);
    other = std::to_string(classmate.userId);
  }
  // Lets the requests still out end before the stand-in stops, so none is
  // left between its queue and the network layer.
  void TearDown() override {
    std::vector<std::shared_ptr<SVURInformationVC>> pages;
    for (const auto& screen : navigation->viewControllers())
      if (auto page = std::dynamic_pointer_cast<SVURInformationVC>(screen)) pages.push_back(page);
    for (const auto& weak : opened_)
      if (auto page = weak.lock()) pages.push_back(page);
    auto idle = [](const std::shared_ptr<SVRequestController>& controller) {
      return !controller || !controller->requestQueue() || controller->requestQueue()->requestsCount() == 0;
    };
    pumpUntil([&] {
      for (const auto& page : pages)
        if (!idle(page->dataController())) return false;
      return idle(SVChainDataController::shareInstance());
    });
    pages.clear();
    RelationScreenTest::TearDown();
  }

  // A page of `type` given its inputs by `fill`, pushed and loaded.
  std::shared_ptr<SVURInformationVC> open(SVURInformationVC::PageType type,
                                          const std::function<void(SVURInformationVC&)>& fill) {
    auto page = ui::ViewController::make<SVURInformationVC>();
    page->type = type;
    fill(*page);
    show(page);
    opened_.push_back(page);
    return page;
  }
  // The conversation with the other account, opened as the client opens it.
  std::shared_ptr<ui::ViewController> pushConversation() {
    auto chat = contacts::openConversation(navigation, contacts::kPersonChat, personRecord(other, "王小明"));
    rt::RunLoop::main().drain();
    return chat;
  }

  static std::shared_ptr<SVFriendModel> personRecord(const std::string& id, const std::string& name,
                                                     const char* list = nullptr) {
    rt::Json dict{{"userId", id}, {"userName", name}};
    if (list) dict["groupId"] = list;
    return SVFriendModel::createWithDictionary(dict);
  }
  static void storeFriend(const std::string& id, const std::string& name, const char* list) {
    SVListDB::shareListDB()->insertFriendWithFriend(personRecord(id, name, list));
  }

  // The footer's buttons, top first.
  static std::vector<std::shared_ptr<ui::Button>> footerButtons(const std::shared_ptr<SVURInformationVC>& page) {
    std::vector<std::shared_ptr<ui::Button>> buttons;
    auto footer = page->mainTableView()->tableFooterView();
    if (!footer) return buttons;
    for (const auto& sub : footer->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) buttons.push_back(button);
    return buttons;
  }
  static std::vector<std::string> footerTitles(const std::shared_ptr<SVURInformationVC>& page) {
    std::vector<std::string> titles;
    for (const auto& button : footerButtons(page)) titles.push_back(button->titleForState(ui::ControlStateNormal).value_or(""));
    return titles;
  }
  std::shared_ptr<ui::TableViewCell> cellAt(const std::shared_ptr<SVURInformationVC>& page, int section, int row) {
    auto path = ui::IndexPath::indexPathForRow(row, section);
    page->mainTableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    return page->mainTableView()->cellForRowAtIndexPath(path);
  }
  void tapRow(const std::shared_ptr<SVURInformationVC>& page, int section, int row) {
    auto cell = cellAt(page, section, row);
    ASSERT_NE(cell, nullptr);
    touch->tapView(cell);
    rt::RunLoop::main().drain();
  }
  static std::shared_ptr<ui::Label> valueLabelOf(const std::shared_ptr<ui::TableViewCell>& cell) {
    return std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(SVURInformationVC::kValueLabelTag));
  }
  // Texts of the labels straight inside the header.
  static std::vector<std::string> headerTexts(const std::shared_ptr<SVURInformationVC>& page) {
    std::vector<std::string> texts;
    for (const auto& sub : page->mainTableView()->tableHeaderView()->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) texts.push_back(label->text());
    return texts;
  }
  // The chat manager's queued writes run and their reports arrive.
  static void settleChat() {
    if (auto manager = chat::ChatManager::current()) manager->waitForQueuedWork();
    rt::RunLoop::main().drain();
  }
  // The stored conversation once the chat manager's queued writes have run.
  static std::shared_ptr<SessionHistory> conversation(const std::string& id, int sessionType) {
    if (auto manager = chat::ChatManager::current()) manager->waitForQueuedWork();
    return std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(std::stoi(id), sessionType));
  }

  std::shared_ptr<backend::RelationRoutes> relations;
  std::vector<std::weak_ptr<SVURInformationVC>> opened_;
  backend::BackendUser classmate;
  std::string me;
  std::string other;
};

}  // namespace detail_test
