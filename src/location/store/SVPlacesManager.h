#pragma once

// SVPlacesManager: the child-position store cp.db of the signed-in user, at
// Documents/User<uid>/chirldrenPosition/cp.db (one file per user, so one
// account never sees another's messages). It keeps the location pushes
// (push_message: unread first when listed, marked read when opened) and a
// position history per child (CP_Path_<id>).
//
// The user is asked at each operation; with nobody signed in every operation
// fails (false, no list). The messages are bounded: an insert past
// kMaxMessages drops the oldest. Every value is bound.
//
// shareManager() gives the run's shared store; other callers may make their
// own. Thread-safe: pushes are inserted on the IM module's queue while screens
// read on the main thread; each object serialises its own connection under
// its mutex, and SQLite's file locking orders the objects.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "location/SVLocationModel.h"
#include "location/store/SVLocationMessageModel.h"
#include "platform/runtime/core/Json.h"

class SQLiteConnection;

class SVPlacesManager {
 public:
  static constexpr int kMaxMessages = 10000;

  explicit SVPlacesManager(int maxMessages = kMaxMessages) : maxMessages_(maxMessages) {}
  static std::shared_ptr<SVPlacesManager> shareManager();

  // The database path of the signed-in user, its folder made when the file is
  // missing; empty with nobody signed in or when the folder cannot be made.
  std::filesystem::path getLocationSavePath();

  bool creatMessageTable();
  bool insertlocationMessage(const SVLocationMessageModel& message);
  // Unread first, then read; nothing when the store cannot be opened.
  std::optional<std::vector<SVLocationMessageModel>> getMessageAll();
  std::optional<std::vector<SVLocationMessageModel>> getMessageByRead(bool read);
  // The first `limit` messages in the list's order (unread first, newest
  // first within each), for a list's first screen.
  std::optional<std::vector<SVLocationMessageModel>> getMessageFirst(int limit);
  // Whether any message is unread, without reading the rows.
  bool hasUnreadMessage();
  bool updateMessage(std::int32_t messageId, bool read);
  bool clearMessage(std::int32_t messageId);
  bool clearMessageBetweenTime(double from, double to);

  bool creatCPPTable(std::int64_t userId);
  bool insertLocation(const SVLocationModel& location);
  std::optional<std::vector<SVLocationModel>> getUserFootMarkByUserId(std::int64_t userId, std::int64_t startTime,
                                                                      std::int64_t endTime);
  // Record id 0 empties the user's history.
  bool deleteUserLocationByUserId(std::int64_t userId, std::int32_t recordId);
  bool updateUser(std::int64_t userId, const SVLocationModel& location);

 private:
  // The connection of the signed-in user's file, open; null when it cannot be.
  std::shared_ptr<SQLiteConnection> openLocked();
  bool createLocked(const std::string& ddl);
  std::optional<std::vector<SVLocationMessageModel>> messagesLocked(const char* sql, std::vector<rt::Json> args);

  const int maxMessages_;
  std::mutex mutex_;  // guards fm_
  std::shared_ptr<SQLiteConnection> fm_;
};
