/*
 * Fills a user record from either a reply dictionary or a t_user row, and supplies the SQL for
 * that table. One key table serves both sources: the dictionary path uses all of it, the row path
 * skips the envelope keys. The alarm and group switches and next_time are plain values outside
 * that table, so each path handles them by hand.
 */
#include "foundation/model/profile/SVModelUserInfo.h"

#include "foundation/model/SVFieldTable.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Dictionary keys in table order; the same names are the t_user columns, less
// errcode, msg, ret and data.
const SVFieldTable<SVModelUserInfo, 25> kUserInfoKeys{{
    {"errcode", &SVModelUserInfo::errcode},
    {"msg", &SVModelUserInfo::msg},
    {"birthday", &SVModelUserInfo::birthday},
    {"language", &SVModelUserInfo::language},
    {"myselfIntroduce", &SVModelUserInfo::myselfIntroduce},
    {"sex", &SVModelUserInfo::sex},
    {"realName", &SVModelUserInfo::realName},
    {"constellation", &SVModelUserInfo::constellation},
    {"homePage", &SVModelUserInfo::homePage},
    {"schoolInfo", &SVModelUserInfo::schoolInfo},
    {"bloodType", &SVModelUserInfo::bloodType},
    {"classInfo", &SVModelUserInfo::classInfo},
    {"email", &SVModelUserInfo::email},
    {"phone", &SVModelUserInfo::phone},
    {"mobile", &SVModelUserInfo::mobile},
    {"nowAddress", &SVModelUserInfo::nowAddress},
    {"userRole", &SVModelUserInfo::userRole},
    {"avatar", &SVModelUserInfo::avatar},
    {"ret", &SVModelUserInfo::ret},
    {"homeTown", &SVModelUserInfo::homeTown},
    {"birthdayType", &SVModelUserInfo::birthdayType},
    {"qq", &SVModelUserInfo::qq},
    {"data", &SVModelUserInfo::data},
    {"connAddress", &SVModelUserInfo::connAddress},
    {"userId", &SVModelUserInfo::userId},
}};

// Keys of the reply envelope, which have no column.
bool isEnvelopeKey(std::string_view key) {
  return key == "errcode" || key == "msg" || key == "ret" || key == "data";
}

// userId is the primary key, so the table holds at most one row per user. IF NOT EXISTS leaves an
// existing table as it is, so a column added here does not reach databases already created. The
// three switches default to 1 when an insert omits them.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS 't_user' ('userId' varchar(10) NOT NULL primary key,'realName' "
    "varchar(20),'sex' varchar(2),'userRole' varchar(2),'birthday' varchar(20),'language' "
    "varchar(20),'phone' varchar(20),'mobile' varchar(20),'email' varchar(20),'qq' "
    "varchar(20),'connAddress' varchar(20),'birthdayType' varchar(20),'homeTown' "
    "varchar(50),'avatar' varchar(200),'nowAddress' varchar(50),'classInfo' "
    "varchar(20),'bloodType' varchar(2),'schoolInfo' varchar(50),'homePage' "
    "varchar(50),'constellation' varchar(100),'myselfIntroduce' varchar(200),'next_time' "
    "double,'shakeAlarm' bool default 1,'soundAlarm' bool default 1,'groupMsg' bool default 1);";

}  // namespace

void SVModelUserInfo::initWithDictionary(const rt::Json& dict) {
  init();
  svSetFields(*this, kUserInfoKeys, std::nullopt);
  // This reading sets the switches to false whatever the dictionary holds; the values stored for a
  // user come in through the row path.
  shakeAlarm = soundAlarm = groupMsg = false;
  svReadFields(dict, *this, kUserInfoKeys);
  next_time = rt::doubleValue(rt::valueForKey(dict, "next_time"));
}

rt::Json SVModelUserInfo::toDictionary() const {
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, kUserInfoKeys);
  // Unlike the optional fields above, these four entries are written every time, since they have
  // no unset state.
  dict["shakeAlarm"] = shakeAlarm;
  dict["soundAlarm"] = soundAlarm;
  dict["groupMsg"] = groupMsg;
  dict["next_time"] = next_time;
  return dict;
}

std::optional<std::string> SVModelUserInfo::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0:
      return kCreateTable;
    case 1:
      // Only the head of a statement: the columns and values must be added. On a userId conflict
      // SQLite deletes the old row first, so an omitted column returns to its default, for example
      // soundAlarm to 1.
      return "INSERT OR REPLACE INTO t_user";
    case 2:
      return "SELECT * FROM t_user";
    case 3:
      // Used as it stands, this empties the whole table; a condition must be appended to remove a
      // single user.
      return "DELETE FROM t_user";
    default:
      return std::nullopt;
  }
}

// Overwrites this object and returns it rather than a new one, so reading several rows into
// separate results takes one object per row. A null row returns before anything is changed.
std::shared_ptr<SVTableModel> SVModelUserInfo::getModelFromFMResultSet(const SQLiteResultSet* row) {
  if (!row) return nullptr;
  for (const auto& column : kUserInfoKeys) {
    // The table has no such columns to ask for; these four fields keep whatever they held before
    // the call.
    if (isEnvelopeKey(column.key)) continue;
    std::optional<std::string> text = row->stringForColumn(column.key);
    // Column values arrive as text, so a userId read from a row is a JSON string even if a reply
    // gave it as a number. A column without text clears its field.
    this->*column.field = text ? SVField(rt::Json(*text)) : SVField();
  }
  next_time = row->doubleForColumn("next_time");
  shakeAlarm = row->boolForColumn("shakeAlarm");
  soundAlarm = row->boolForColumn("soundAlarm");
  groupMsg = row->boolForColumn("groupMsg");
  return self();
}
