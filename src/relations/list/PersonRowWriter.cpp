#include "relations/list/PersonRowWriter.h"

#include <string>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteStatement.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/SVFriendModel.h"

namespace {

constexpr const char* kPersonInsertSql =
    "INSERT OR REPLACE INTO t_user_info (userId,groupId,groupOrClassType,realName,avatar,nickName,userName,"
    "nameCard,sex,birthdayType,birthday,nowAddress,myselfIntroduce,relationRole,userRole,duties,role) "
    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Binds one field as the dictionary road binds it; a container's text goes to
// `scratch`, which must outlive the statement's run.
bool bindField(SQLiteStatement& statement, int index, const SVField& field, std::string& scratch) {
  if (!field) return statement.bindNull(index);
  const rt::Json& value = *field;
  switch (value.type()) {
    case rt::Json::value_t::null:
    case rt::Json::value_t::discarded:
      return statement.bindNull(index);
    case rt::Json::value_t::boolean:
      return statement.bind(index, static_cast<int64_t>(value.get<bool>() ? 1 : 0));
    case rt::Json::value_t::number_integer:
      return statement.bind(index, value.get<int64_t>());
    case rt::Json::value_t::number_unsigned:
      return statement.bind(index, static_cast<int64_t>(value.get<uint64_t>()));
    case rt::Json::value_t::number_float:
      return statement.bind(index, value.get<double>());
    case rt::Json::value_t::string:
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
  return false;
}

}  // namespace

PersonRowWriter::PersonRowWriter(SQLiteConnection& connection)
    : insert_(connection.prepareStatement(kPersonInsertSql)) {}

PersonRowWriter::~PersonRowWriter() = default;

bool PersonRowWriter::write(const SVFriendModel& person) {
  if (!insert_) return false;
  SQLiteStatement& s = *insert_;
  // One scratch text per field that may hold a container, alive until the run.
  std::string scratch[15];
  const std::string name = person.displayName();
  const SVField* texts[] = {&person.realName, &person.avatar, &person.nickName};
  const SVField* laterTexts[] = {&person.nameCard,  &person.sex,        &person.birthdayType,
                                 &person.birthday,  &person.nowAddress, &person.myselfIntroduce,
                                 &person.relationRole, &person.userRole, &person.duties,
                                 &person.groupRole};
  bool ok = bindField(s, 1, person.userId, scratch[0]) && bindField(s, 2, person.groupId, scratch[1]) &&
            s.bind(3, static_cast<int64_t>(person.groupOrClassType));
  int index = 4;
  for (const SVField* field : texts) {
    ok = ok && bindField(s, index, *field, scratch[index - 2]);
    ++index;
  }
  ok = ok && s.bind(index++, std::string_view(name));
  for (const SVField* field : laterTexts) {
    ok = ok && bindField(s, index, *field, scratch[index - 3]);
    ++index;
  }
  return ok && s.execute();
}
