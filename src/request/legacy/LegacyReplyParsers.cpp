/*
 * Turns the replies of the older server paths into the values their callers expect, mostly lists
 * of JSON records that name their class in "__className". handlingForPath looks a path up in one
 * table, built on first use, and gives back its Handling: a conversion function and two flags.
 * Most conversions take the reply's "data" and copy chosen fields through a rule table, which also
 * renames and converts them. The others yield a plain text, the data itself or null.
 */
#include "request/legacy/LegacyReplyParsers.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/runtime/values/JsonValue.h"

namespace {

// How one field of a record is read: from `key` into `field`, as text or as it comes.
struct FieldRule {
  const char* key;
  // The name in the finished record, which may differ from the reply's: "classAvatar" is mostly
  // stored as "classLogo".
  const char* field;
  // AsIs keeps the JSON type the server sent; the other two settle on one type, so readers need
  // not care whether an id came as a number or as text.
  enum Kind { AsIs, AsText, AsInteger } kind;
};

// Fields without a rule are dropped, and null ones are left out, so readers must expect missing
// fields. With kParserA, {"classAvatar": "a.png", "hot": null} gives {"__className":
// "ClassDetailInfo", "classLogo": "a.png"}.
rt::Json record(const char* className, const rt::Json& source, const std::vector<FieldRule>& rules) {
  rt::Json out{{"__className", className}};
  for (const auto& rule : rules) {
    const rt::Json& value = rt::valueForKey(source, rule.key);
    if (value.is_null()) continue;
    switch (rule.kind) {
      case FieldRule::AsIs:
        out[rule.field] = value;
        break;
      case FieldRule::AsText:
        out[rule.field] = rt::stringValue(value);
        break;
      case FieldRule::AsInteger:
        out[rule.field] = rt::intValue(value);
        break;
    }
  }
  return out;
}

// Gives one record per element in the same order. Anything but an array gives an empty list, never
// null.
rt::Json records(const char* className, const rt::Json& array, const std::vector<FieldRule>& rules) {
  rt::Json out = rt::Json::array();
  if (!array.is_array()) return out;
  for (const auto& element : array) out.push_back(record(className, element, rules));
  return out;
}

// The result is a reference, so it must not be kept beyond the reply it was taken from.
const rt::Json& dataOf(const rt::Json& reply) { return rt::valueForKey(reply, "data"); }

constexpr const char* kClassDetailInfo = "ClassDetailInfo";
constexpr const char* kUserInfo = "UserInfo";

// "className" here is a field of the reply and has nothing to do with the "__className" tag that
// record() adds.
const std::vector<FieldRule> kParserA = {
    {"classId", "classId", FieldRule::AsText},         {"className", "className", FieldRule::AsIs},
    {"classAvatar", "classLogo", FieldRule::AsIs},     {"hot", "hot", FieldRule::AsText},
    {"classDesc", "classDesc", FieldRule::AsIs},       {"maxMem", "maxMem", FieldRule::AsText},
    {"memberCount", "memberCount", FieldRule::AsText}, {"owner", "owner", FieldRule::AsText},
    {"qunType", "qunType", FieldRule::AsText},         {"money", "money", FieldRule::AsText}};
// For a single group: adds the period and the owner's name, and leaves out "hot", "classDesc",
// "maxMem" and "money", which the group lists carry.
const std::vector<FieldRule> kParserB = {
    {"classId", "classId", FieldRule::AsText},         {"className", "className", FieldRule::AsIs},
    {"classAvatar", "classLogo", FieldRule::AsIs},     {"periodId", "periodId", FieldRule::AsText},
    {"periodName", "periosName", FieldRule::AsText},   {"owner", "owner", FieldRule::AsText},
    {"ownerName", "ownerName", FieldRule::AsIs},       {"memberCount", "memberCount", FieldRule::AsText},
    {"qunType", "qunType", FieldRule::AsText}};
// Group members: the id becomes an integer "userID", and the reply's lower-case "isadmin" becomes
// the text "isAdmin".
const std::vector<FieldRule> kParserC = {{"userId", "userID", FieldRule::AsInteger},
                                         {"userName", "userName", FieldRule::AsIs},
                                         {"avatar", "avatar", FieldRule::AsIs},
                                         {"isadmin", "isAdmin", FieldRule::AsText}};
// "classMemberNum" is stored as "memberCount", so a class shows its size under the same field as a
// group.
const std::vector<FieldRule> kParserD = {{"classId", "classId", FieldRule::AsText},
                                         {"className", "className", FieldRule::AsIs},
                                         {"classAvatar", "classLogo", FieldRule::AsIs},
                                         {"roomUserID", "roomUserID", FieldRule::AsText},
                                         {"classMemberNum", "memberCount", FieldRule::AsText}};
// Class members share the first three fields with group members but carry "userRole" and "duties"
// instead of "isAdmin".
const std::vector<FieldRule> kParserE = {{"userId", "userID", FieldRule::AsInteger},
                                         {"userName", "userName", FieldRule::AsIs},
                                         {"avatar", "avatar", FieldRule::AsIs},
                                         {"userRole", "userRole", FieldRule::AsIs},
                                         {"duties", "duties", FieldRule::AsIs}};
const std::vector<FieldRule> kParserF = {{"classId", "classId", FieldRule::AsText},
                                         {"className", "className", FieldRule::AsIs},
                                         {"classAvatar", "classLogo", FieldRule::AsIs},
                                         {"qunType", "qunType", FieldRule::AsText},
                                         {"memberCount", "memberCount", FieldRule::AsText}};
// The nested "classList" is not listed because a rule reads one level only; the v2/comp/myschool
// conversion adds it.
const std::vector<FieldRule> kParserG = {
    {"schoolName", "schoolName", FieldRule::AsIs},     {"schoolId", "schoolId", FieldRule::AsText},
    {"schoolAvatar", "schoolAvatar", FieldRule::AsIs}, {"schoolMaster", "schoolMaster", FieldRule::AsIs},
    {"phone", "phone", FieldRule::AsText},             {"areaCode", "areaCode", FieldRule::AsText}};
// "classAvatar" keeps its name in these records, unlike in the ClassDetailInfo ones, where it
// becomes "classLogo".
const std::vector<FieldRule> kSchoolClass = {{"classId", "classId", FieldRule::AsText},
                                             {"className", "className", FieldRule::AsIs},
                                             {"classAvatar", "classAvatar", FieldRule::AsIs}};
const std::vector<FieldRule> kParserH = {{"compId", "compId", FieldRule::AsIs},
                                         {"number", "number", FieldRule::AsIs},
                                         {"highScore", "highScore", FieldRule::AsIs}};

// Lets a path that answers with a single object hand its caller a list, as the group searches do.
rt::Json oneElementList(rt::Json element) { return rt::Json::array({std::move(element)}); }

// Each element of the "data" array as a record of the named class, as that class builds itself.
rt::Json taggedElements(const char* className, const rt::Json& array) {
  rt::Json out = rt::Json::array();
  if (!array.is_array()) return out;
  for (const auto& element : array) {
    // An element that is not an object becomes an empty one, so the result keeps the length and
    // order of the input. Unlike record(), this keeps every field under the reply's own name.
    rt::Json tagged = element.is_object() ? element : rt::Json::object();
    // Set after the copy, so it replaces any "__className" the reply itself contains.
    tagged["__className"] = className;
    out.push_back(std::move(tagged));
  }
  return out;
}

using Handling = LegacyReplyParsers::Handling;

const std::map<std::string, Handling>& handlings() {
  // A function-local static is initialised once, even when several threads arrive together. The
  // table is const afterwards, so lookups need no lock.
  static const std::map<std::string, Handling> table = [] {
    std::map<std::string, Handling> t;
    const Handling groupList{[](const rt::Json& reply, const std::string&) {
                               return records(kClassDetailInfo, dataOf(reply), kParserA);
                             },
                             true, true};
    t["v2/groups/search"] = groupList;
    t["v2/groups/campusgroups"] = groupList;
    // "data" is one object here, not an array, hence record() and the one-element list.
    t["v2/groups/single"] = {[](const rt::Json& reply, const std::string&) {
                               return oneElementList(record(kClassDetailInfo, dataOf(reply), kParserB));
                             },
                             true, true};
    // The result is only the text of "gType", not a record.
    t["v2/groups/members/join"] = {[](const rt::Json& reply, const std::string&) {
                                     return rt::Json(rt::stringValue(rt::valueForKey(dataOf(reply), "gType")));
                                   },
                                   true, true};
    // Passes on the text argument whole and ignores the parsed reply.
    t["v2/classes/members/join"] = {[](const rt::Json&, const std::string& text) { return rt::Json(text); }, true,
                                    true};
    // Builds a finished three-line message. With ID 12 and GroupClassName "Art", the second line
    // ends in 12 and the third in Art.
    t["v2/groups/create"] = {[](const rt::Json& reply, const std::string&) {
                               const rt::Json& data = dataOf(reply);
                               return rt::Json("恭喜您创建成功\n群ID:" + rt::stringValue(rt::valueForKey(data, "ID")) +
                                               "\n群名称:" +
                                               rt::stringValue(rt::valueForKey(data, "GroupClassName")));
                             },
                             false, true};
    // "msg" lies at the top level of the reply, beside "data", so dataOf() is not used.
    const Handling quit{[](const rt::Json& reply, const std::string&) {
                          return rt::Json(rt::stringValue(rt::valueForKey(reply, "msg")));
                        },
                        false, true};
    t["v2/groups/destroy"] = quit;
    t["v2/classes/members/quit"] = quit;
    t["v2/groups/members/quit"] = quit;
    t["v2/groups/members"] = {[](const rt::Json& reply, const std::string&) {
                                return records(kUserInfo, dataOf(reply), kParserC);
                              },
                              false, true};
    t["v2/classes/single"] = {[](const rt::Json& reply, const std::string&) {
                                const rt::Json& data = dataOf(reply);
                                rt::Json detail = record(kClassDetailInfo, data, kParserD);
                                // The school's name sits one level deeper, in data.school, out of
                                // reach of the rules, so it is added by hand and left out when
                                // null.
                                const rt::Json& school = rt::valueForKey(rt::valueForKey(data, "school"), "schoolName");
                                if (!school.is_null()) detail["schoolName"] = school;
                                return oneElementList(std::move(detail));
                              },
                              false, true};
    t["v2/classes/members"] = {[](const rt::Json& reply, const std::string&) {
                                 return records(kUserInfo, dataOf(reply), kParserE);
                               },
                               false, true};
    t["v2/user/groups"] = {[](const rt::Json& reply, const std::string&) {
                             return records(kClassDetailInfo, dataOf(reply), kParserF);
                           },
                           false, true};
    t["v2/comp/competitionins"] = {[](const rt::Json& reply, const std::string&) {
                                     return taggedElements("SVCompetitionAllItem", dataOf(reply));
                                   },
                                   false, true};
    t["v2/comp/advertisements"] = {[](const rt::Json& reply, const std::string&) {
                                     return taggedElements("SVCompetitionAdvertisement", dataOf(reply));
                                   },
                                   false, true};
    const Handling apps{[](const rt::Json& reply, const std::string&) {
                          const rt::Json& data = dataOf(reply);
                          // Gives null for a missing list, where the conversions built on
                          // records() give an empty array; callers can tell it from a list without
                          // entries.
                          if (!data.is_array()) return rt::Json();
                          rt::Json out = rt::Json::array();
                          // Each entry adds a record holding only the class name, so three entries
                          // give three equal records.
                          for (std::size_t i = 0; i < data.size(); ++i) out.push_back({{"__className", "SVMainApps"}});
                          return out;
                        },
                        false, true};
    t["client/getNewAddApps"] = apps;
    t["client/getSchoolRecommendApp"] = apps;
    t["client/getHotsApps"] = apps;
    // These paths yield null whatever the reply says, and they alone have both flags false.
    const Handling noResult{[](const rt::Json&, const std::string&) { return rt::Json(); }, false, false};
    t["client/addRecordApp"] = noResult;
    t["client/delAddApp"] = noResult;
    t["v2/comp/myschool"] = {[](const rt::Json& reply, const std::string&) {
                               rt::Json out = rt::Json::array();
                               const rt::Json& data = dataOf(reply);
                               if (!data.is_array()) return out;
                               for (const auto& element : data) {
                                 rt::Json school = record("SchoolInfoModel", element, kParserG);
                                 // "classList" is set for every school; records() makes it an
                                 // empty list when the reply has none.
                                 school["classList"] =
                                     records("SVClassInfo", rt::valueForKey(element, "classList"), kSchoolClass);
                                 out.push_back(std::move(school));
                               }
                               return out;
                             },
                             false, true};
    t["v2/comp/scoredetail"] = {[](const rt::Json& reply, const std::string&) {
                                  return records("SVCompetitionHeighestScrore", dataOf(reply), kParserH);
                                },
                                false, true};
    // Returns a copy of "data" as it came, without a "__className" tag; the lambda's deduced
    // return type drops the reference, so the result outlives the reply.
    t["user/info"] = {[](const rt::Json& reply, const std::string&) { return dataOf(reply); }, false, true};
    return t;
  }();
  return table;
}

}  // namespace

// The path must match a key exactly: "v2/comp/myschool" is found, but a leading slash, a query or
// other letter case gives nothing. The caller receives a copy, so changing it leaves the table as
// it is.
std::optional<LegacyReplyParsers::Handling> LegacyReplyParsers::handlingForPath(const std::string& path) {
  auto found = handlings().find(path);
  if (found == handlings().end()) return std::nullopt;
  return found->second;
}
