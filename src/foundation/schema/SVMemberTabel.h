#pragma once

// The member table KPMenber_Info of the schema database (friends and group
// members), rows as {column: value} dictionaries. Values are stored as their
// text, percent-escaped the way legacy URLs are (non-ASCII letters and spaces
// become escapes of their UTF-8 bytes), and read back escaped; a condition's
// values are matched after their escapes are undone. Every value is bound as a
// parameter, never written into the statement, so any text (a quote too) is
// safe; column names are the dictionary's keys, quoted.
//
// Made by its callers (the relation area's member controller); one thread;
// failures are NO or nil.

#include <optional>
#include <string>
#include <vector>

#include "foundation/schema/SVDatabaseModels.h"

class SVMemberTabel : public SVDatabaseModels {
 public:
  static constexpr const char* kTableName = "KPMenber_Info";

  // A select with its bound values.
  struct Query {
    std::string sql;
    std::vector<rt::Json> args;
  };

  // Appends "'k1','k2')values(?,?)" for the dictionary's keys in order and
  // answers the escaped values to bind.
  std::vector<rt::Json> appDictionary(std::string& statement, const rt::Json& params) const;
  // Inserts or replaces one row; the handle is left open.
  // No caller: kept because it is part of the member table's protocol offered to the screens.
  bool doFriendInfoInsert(const rt::Json& params);
  // "SELECT  * FROM KPMenber_Info where  k1=?  and  k2=? ;" with the unescaped
  // values; nothing when a value holds a "%" that starts no valid escape.
  std::optional<Query> appQuearyDictionaryparams(const rt::Json& conditions) const;
  // Every row; an empty array when none; nil when the open fails.
  // No caller: kept because it is part of the member table's protocol offered to the screens.
  std::optional<rt::Json> selectFriendInfo();
  bool doSelectUserFriend(const rt::Json& conditions);
  // The matching rows; an empty array when none; nil when the open fails.
  // No caller: kept because it is part of the member table's protocol offered to the screens.
  std::optional<rt::Json> doSelectGroupIDMenber(const rt::Json& conditions);
  // The first matching row; the handle is left open when one was found.
  // No caller: kept because it is part of the member table's protocol offered to the screens.
  std::optional<rt::Json> doSelectIDUserInfo(const rt::Json& conditions);
  bool deleteFriendInfoTable();

 private:
  std::optional<rt::Json> matchingRows(const rt::Json& conditions, bool closeAfter);
};
