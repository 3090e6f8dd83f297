/*
 * Writes one person per call into t_user_info through prepared statements that are reused from row
 * to row. write() and rewrite() differ only in the statement they pick: both number the seventeen
 * values alike, so run() can bind either one. run() walks the model's fields in column order and
 * leaves the choice of SQLite type to bindField().
 */
#include "relations/list/PersonRowWriter.h"

#include <string>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteStatement.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/SVFriendModel.h"

namespace {

// The column order here sets the parameter numbers 1 to 17. A change must be made in the rewrite
// statement and in run() as well.
constexpr const char* kPersonInsertSql =
    "INSERT OR REPLACE INTO t_user_info (userId,groupId,groupOrClassType,realName,avatar,nickName,userName,"
    "nameCard,sex,birthdayType,birthday,nowAddress,myselfIntroduce,relationRole,userRole,duties,role) "
    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// The same values by number, set on the row of (userId, groupId) only where
// one of them differs.
constexpr const char* kPersonRewriteSql =
    "UPDATE t_user_info SET groupOrClassType=?3,realName=?4,avatar=?5,nickName=?6,userName=?7,nameCard=?8,sex=?9,"
    "birthdayType=?10,birthday=?11,nowAddress=?12,myselfIntroduce=?13,relationRole=?14,userRole=?15,duties=?16,"
    "role=?17 WHERE userId=?1 AND groupId=?2 AND (groupOrClassType IS NOT ?3 OR realName IS NOT ?4 OR avatar IS NOT ?5 "
    "OR nickName IS NOT ?6 OR userName IS NOT ?7 OR nameCard IS NOT ?8 OR sex IS NOT ?9 OR birthdayType IS NOT ?10 "
    "OR birthday IS NOT ?11 OR nowAddress IS NOT ?12 OR myselfIntroduce IS NOT ?13 OR relationRole IS NOT ?14 "
    "OR userRole IS NOT ?15 OR duties IS NOT ?16 OR role IS NOT ?17)";

// Binds one field as the dictionary road binds it; a container's text goes to
// `scratch`, which must outlive the statement's run.
bool bindField(SQLiteStatement& statement, int index, const SVField& field, std::string& scratch) {
  // A field that is not set and one holding a JSON null both end as NULL.
  if (!field) return statement.bindNull(index);
  const rt::Json& value = *field;
  switch (value.type()) {
    case rt::Json::value_t::null:
    case rt::Json::value_t::discarded:
      return statement.bindNull(index);
    case rt::Json::value_t::boolean:
      // SQLite has no boolean type, so true is stored as 1 and false as 0.
      return statement.bind(index, static_cast<int64_t>(value.get<bool>() ? 1 : 0));
    case rt::Json::value_t::number_integer:
      return statement.bind(index, value.get<int64_t>());
    case rt::Json::value_t::number_unsigned:
      return statement.bind(index, static_cast<int64_t>(value.get<uint64_t>()));
    case rt::Json::value_t::number_float:
      return statement.bind(index, value.get<double>());
    case rt::Json::value_t::string:
      // The view points into the person's own field, so no copy of the text is made here.
      return statement.bind(index, std::string_view(value.get_ref<const std::string&>()));
    case rt::Json::value_t::binary: {
      const auto& bytes = value.get_binary();
      return statement.bindBlob(index, bytes.data(), bytes.size());
    }
    case rt::Json::value_t::object:
    case rt::Json::value_t::array:
      scratch = rt::toJsonText(value);
      return statement.bind(index, std::string_view(scratch));
  }
  // Reached only by a type outside the cases above, and makes the whole row fail.
  return false;
}

}  // namespace

// A failed prepare leaves insert_ null, which ready() reports and write() turns into false.
PersonRowWriter::PersonRowWriter(SQLiteConnection& connection)
    : connection_(connection), insert_(connection.prepareStatement(kPersonInsertSql)) {}

PersonRowWriter::~PersonRowWriter() = default;

bool PersonRowWriter::write(const SVFriendModel& person) { return insert_ && run(*insert_, person); }

bool PersonRowWriter::rewrite(const SVFriendModel& person) {
  // Prepared at the first rewrite, so a writer that only inserts never pays for it. If it fails,
  // the next call tries again.
  if (!update_) update_ = connection_.prepareStatement(kPersonRewriteSql);
  return update_ && run(*update_, person);
}

bool PersonRowWriter::run(SQLiteStatement& s, const SVFriendModel& person) {
  // One scratch text per field that may hold a container, alive until the run.
  std::string scratch[15];
  // Kept in a local so that the text bound as parameter 7 lives until the statement has run.
  const std::string name = person.displayName();
  // These three take parameters 4 to 6, the display name takes 7, and the ten fields below take 8
  // to 17. The order of both arrays must follow the columns.
  const SVField* texts[] = {&person.realName, &person.avatar, &person.nickName};
  const SVField* laterTexts[] = {&person.nameCard,  &person.sex,        &person.birthdayType,
                                 &person.birthday,  &person.nowAddress, &person.myselfIntroduce,
                                 &person.relationRole, &person.userRole, &person.duties,
                                 &person.groupRole};
  bool ok = bindField(s, 1, person.userId, scratch[0]) && bindField(s, 2, person.groupId, scratch[1]) &&
            s.bind(3, static_cast<int64_t>(person.groupOrClassType));
  int index = 4;
  for (const SVField* field : texts) {
    // Slots 0 and 1 belong to the two ids, so parameters 4 to 6 use slots 2 to 4.
    ok = ok && bindField(s, index, *field, scratch[index - 2]);
    ++index;
  }
  ok = ok && s.bind(index++, std::string_view(name));
  for (const SVField* field : laterTexts) {
    // The name used a parameter but no slot, hence 3 and not 2: parameter 8 takes slot 5 and
    // parameter 17 takes slot 14, the last one.
    ok = ok && bindField(s, index, *field, scratch[index - 3]);
    ++index;
  }
  // After a failed bind the later ones are skipped and the statement is not run, so no half-bound
  // row is written.
  return ok && s.execute();
}
