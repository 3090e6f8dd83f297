#pragma once

// SVCommentTable: the friend zone's offline queue of comments, the table
// "comments" of the user's schema database ("type", "messageID", "parentID",
// "userID", "time", "content", "replyMessageID", "date" (the row's local
// key), "status" (0 still to post, 1 posted)). Every value goes into its
// statement bound, never formatted into the SQL text.
//
// Nothing fills the queue yet: no runner posts from it (SVRunBackground has
// no shared instance). One caller thread; failures are NO or nothing.

#include <optional>
#include <string>

#include "foundation/schema/SVDatabaseModels.h"

class SVCommentTable : public SVDatabaseModels {
 public:
  // Stores the nine keys of the row (a missing key stores NULL), replacing a
  // row of the same key; the caller opens and closes the database.
  bool insert(const rt::Json& row) override;
  // Opens, inserts a non-empty row, closes.
  bool insertWithDisctionary(const rt::Json& row) override;
  // Every row the query finds; nothing when none is found or the database
  // does not open.
  std::optional<rt::Json> selectRows(const std::string& sql, const std::vector<rt::Json>& args = {});

  bool updateStatusWithID(const std::string& date, bool status);
  // Gives the row of the key the server's comment id, and every row that
  // still names the key as its id too.
  bool updateCommentIdWithID(const std::string& date, const std::string& commentId);
  void clearHasFinished();
  // The rows still to post; nothing for none.
  std::optional<rt::Json> getRequestQueue();
  // The server id of a posted row, or nothing.
  std::optional<std::string> getCommentBycommentID(const std::string& date);
};

// The runner that would post the queue every 5 seconds. It has no shared
// instance, so the start-up asks for it and nothing runs.
class SVRunBackground {
 public:
  static SVRunBackground* SObject() { return nullptr; }
};
