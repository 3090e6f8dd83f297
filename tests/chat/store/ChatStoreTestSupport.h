#pragma once

// Shared by the chat store tests: a signed-in user whose chat store is bound
// and installed, a raw connection to its file, and message models.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "chat/ChatServices.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"

class ChatStoreFixture : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "42";

  void SetUp() override {
    CurrentUser::installProvider([] { return std::optional<std::string>(kUser); });
    installChatStore();
    db_ = SVChatDB::shareChatDB();
    ASSERT_TRUE(db_->createUser(kUser));
  }

  std::filesystem::path file() const { return SVDB::storeFolder(kUser) / "chat_42.sqlite"; }

  // One integer of the first row of a query on the file, or -1.
  int scalar(const std::string& sql) const {
    SQLiteConnection db(file());
    if (!db.open()) return -1;
    auto rows = db.executeQuery(sql);
    if (!rows || !rows->next()) return -1;
    return rows->intForColumn(rows->columnNameForIndex(0));
  }
  bool tableExists(const std::string& table) const {
    SQLiteConnection db(file());
    return db.open() && db.tableExists(table);
  }

  static std::shared_ptr<SVTextChatMessaegModel> text(const std::string& id, int32_t from, const std::string& content,
                                                      double time = 1700000000) {
    auto m = SVTextChatMessaegModel::create();
    m->setMessageID(id);
    m->fromUserID = from;
    m->setToUserID(42);
    m->content = content;
    m->setCreateTime(time);
    return m;
  }

  // Pumps the main queue until the condition holds over work of other
  // threads (bounded).
  static bool eventually(const std::function<bool()>& condition) {
    return rt::RunLoop::main().runUntil(condition, std::chrono::seconds(5));
  }

  std::shared_ptr<SVChatDB> db_;
};

// Records the postings of the watched names with their user info and object.
class ChatPostings {
 public:
  explicit ChatPostings(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& n) {
        std::lock_guard lock(mutex_);
        heard_.push_back(n);
      });
    }
  }
  ~ChatPostings() { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<rt::Notification> heard(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<rt::Notification> matching;
    for (const auto& n : heard_) {
      if (n.name == name) matching.push_back(n);
    }
    return matching;
  }
  bool pumpUntil(const std::string& name, size_t times = 1) const {
    return rt::RunLoop::main().runUntil([&] { return heard(name).size() >= times; }, std::chrono::seconds(5));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<rt::Notification> heard_;
};
