#pragma once

// The signed-in user's profile as the user-information request returns it and
// as the user store keeps it in t_user: profile texts, the envelope values a
// reply may carry ("errcode", "msg", "ret", "data": no column), three local
// message switches and the relation sync's resume time, which never come from
// the server. Answers the user store's SQL hooks. A plain model; one thread at
// a time.

#include "foundation/model/profile/SVTableModel.h"

class SVModelUserInfo : public SVTableModel {
 public:
  static std::shared_ptr<SVModelUserInfo> create() { return make<SVModelUserInfo>(); }
  static std::shared_ptr<SVModelUserInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelUserInfo>(dict);
  }

  std::string className() const override { return "SVModelUserInfo"; }
  // init, then every field from its key except the three switches; next_time
  // is the real value of "next_time" (0 when absent).
  void initWithDictionary(const rt::Json& dict) override;
  // A new dictionary (no base keys): each text field that is set, in table
  // order, then the three switches as booleans and next_time, always.
  rt::Json toDictionary() const override;

  // 0 CREATE TABLE t_user, 1 "INSERT OR REPLACE INTO t_user", 2 "SELECT * FROM
  // t_user", 3 "DELETE FROM t_user"; nothing for any other type.
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  SVField errcode;
  SVField msg;
  SVField birthday;
  SVField language;
  SVField myselfIntroduce;
  SVField sex;
  SVField realName;
  SVField constellation;
  SVField homePage;
  SVField schoolInfo;
  SVField bloodType;
  SVField classInfo;
  SVField email;
  SVField phone;
  SVField mobile;
  SVField nowAddress;
  SVField userRole;
  SVField avatar;
  SVField ret;
  SVField homeTown;
  SVField birthdayType;
  SVField qq;
  SVField data;
  SVField connAddress;
  // userId is SVTableModel's.
  bool shakeAlarm = false;
  bool soundAlarm = false;
  bool groupMsg = false;
  double next_time = 0;
};
