#pragma once

// What the per-user store facade needs of the chat store (SVChatDB of the chat
// area): its binding to a user and the operations the facade forwards. The chat
// area implements it and installs a maker of its single instance into
// SVSqliteMgr; every operation here answers the failure value, so a chat store
// that does not offer one (addMessageDataAndInsert) answers it too. Rows are
// the chat area's TableObject rows (message and conversation rows).
// Thread rules are the chat store's.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/store/TableObject.h"

class ChatStoreInterface {
 public:
  using Row = std::shared_ptr<TableObject>;
  using Rows = std::vector<Row>;

  virtual ~ChatStoreInterface() = default;

  virtual bool createUser(const std::string& /*userId*/) { return false; }
  // Forgets the user (logout).
  virtual void releaseUser() {}

  virtual std::optional<Rows> getMsgBySessionId(int /*sessionId*/, int /*page*/, int /*pageSize*/) {
    return std::nullopt;
  }
  virtual int getMessageTotalPages(int /*pageSize*/, int /*sessionId*/) { return 0; }
  virtual bool deleteMessageBySessionId(int /*sessionId*/, int /*autoID*/) { return false; }
  virtual bool deleteMessageWithsessionId(int /*sessionId*/) { return false; }
  virtual bool updateMessage(const Row& /*message*/) { return false; }
  virtual std::optional<Rows> getMessageDataWithMediaPath(const std::string& /*path*/) {
    return std::nullopt;
  }
  virtual void changeAllMsgStatusToFailed() {}
  virtual void delAllMsg() {}
  virtual std::optional<Rows> queryMessageWithAutoID(int /*autoID*/, int /*sessionId*/,
                                                     int /*count*/) {
    return std::nullopt;
  }
  virtual std::optional<Rows> queryLastMessageWithAutoID(int /*autoID*/, int /*sessionId*/,
                                                         int /*count*/) {
    return std::nullopt;
  }
  virtual std::optional<Rows> queryRangeMessageAfterAutoID(int /*autoID*/, int /*sessionId*/) {
    return std::nullopt;
  }
  virtual Row queryMessageDataWithAutoID(int /*sessionId*/, int /*autoID*/) { return nullptr; }
  virtual int insertIntoDatabaseOfMediaTypeWithMessageData(const Row& /*message*/) { return 0; }
  virtual int insertIntoDatabaseWithMessageData(const Row& /*message*/) { return 0; }
  virtual int addMessageDataAndInsert(const Row& /*message*/) { return 0; }

  virtual Row getSessionHisByUIdAndSessType(int /*userId*/, int /*sessionType*/) { return nullptr; }
  virtual Row getSessionHisBySessionType(int /*sessionType*/) { return nullptr; }
  virtual std::optional<Rows> getSessionHisByUIdAndSessType() { return std::nullopt; }
  virtual bool updateSession(const Row& /*session*/) { return false; }
  // Gives the conversation of that peer and type the relation's name and
  // avatar when either differs (values bound); YES when a row changed.
  virtual bool updateSessionNameAndAvatar(int /*userId*/, int /*sessionType*/, const std::string& /*name*/,
                                          const std::string& /*avatar*/) {
    return false;
  }
  // Names a conversation that has no name of its own yet (none, or its peer's
  // id), with the avatar when it has none; a named one keeps its name. YES
  // when a row changed.
  virtual bool nameUnnamedSession(int /*userId*/, int /*sessionType*/, const std::string& /*name*/,
                                  const std::string& /*avatar*/) {
    return false;
  }
  virtual bool deleteSessionByUIdAndSessType(int /*userId*/, int /*sessionType*/) { return false; }
  virtual bool deleteSessionHistoryByUserId(int /*userId*/) { return false; }
  virtual void delAllSession() {}
  // Drops every message table and empties the conversation and media
  // tables, all or nothing; YES when it was done.
  virtual bool dropAllMessageHistory() { return false; }
  virtual bool deleteAllMediaMessageRecordFromDatabase() { return false; }

  // Migration of the older single-table layout, run by the login.
  // Whether the older table t_message_data is still there.
  virtual bool shouldBeginDataMerge() { return false; }
  // Moves the older layout to the current one and then calls the block with
  // whether messages were copied.
  virtual void startLowerVersionDataMergeCompleteBlock(std::function<void(bool)> /*block*/) {}
  virtual bool dropLowerVersionDatabase() { return false; }
  // Hides the conversations of that type whose id is below 70000000.
  virtual bool deleteClassSessionByType(int /*sessionType*/) { return false; }
};
