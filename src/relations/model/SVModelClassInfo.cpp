/*
 * Maps a class to and from JSON, the store and a result row by walking one key table, whose flags
 * say which keys are ids and which have a column. The school travels apart from the table: it is
 * held as an object and written as JSON text. Classes sort by the pinyin of their names, and
 * compare and sortTextsOfKey must keep giving the same order, since both express it independently.
 */
#include "relations/model/SVModelClassInfo.h"

#include <array>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationPinyin.h"
#include "relations/model/RelationValues.h"

namespace {

// A null field stands for classId, so each loop must test it before going through the pointer.
// decimal marks ids to be normalised when read from JSON; column marks keys that exist in
// t_class_info and may be stored or read from a row.
struct ClassInfoKey {
  const char* key;
  SVField SVModelClassInfo::*field;
  bool decimal;
  bool column;
};

// In the order the dictionary is written ("school" goes after "periodId").
const std::array<ClassInfoKey, 16> kClassInfoKeys{{
    {"classId", nullptr, true, true},
    {"classType", &SVModelClassInfo::classType, false, true},
    {"className", &SVModelClassInfo::className_, false, true},
    {"classAvatar", &SVModelClassInfo::classAvatar, false, true},
    {"roomUserName", &SVModelClassInfo::roomUserName, false, true},
    {"periodId", &SVModelClassInfo::periodId, true, true},
    {"roomUserID", &SVModelClassInfo::roomUserID, true, true},
    {"classMemberNum", &SVModelClassInfo::classMemberNum, false, true},
    {"gradeID", &SVModelClassInfo::gradeID, true, true},
    {"createDate", &SVModelClassInfo::createDate, false, true},
    {"gradeName", &SVModelClassInfo::gradeName, false, true},
    {"periodName", &SVModelClassInfo::periodName, false, true},
    {"memberCount", &SVModelClassInfo::memberCount, false, false},
    {"ownerName", &SVModelClassInfo::ownerName, false, false},
    {"qunType", &SVModelClassInfo::qunType, false, false},
    {"owner", &SVModelClassInfo::owner, false, false},
}};

SVField classSchoolOf(const rt::Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_object()) return value;
  if (value.is_string()) {
    auto parsed = rt::parseJson(value.get<std::string>());
    // Text such as "12" is valid JSON but no object and is dropped, so a school that comes from
    // here can be read by key.
    if (parsed && parsed->is_object()) return *parsed;
  }
  // Neither an object nor JSON text of one: no school.
  return std::nullopt;
}

}  // namespace

void SVModelClassInfo::initWithDictionary(const rt::Json& dict) {
  // The base class reads its own keys, the counterpart of toDictionary starting from the base's
  // dictionary.
  SVModel::initWithDictionary(dict);
  for (const auto& entry : kClassInfoKeys) {
    SVField value = entry.decimal ? relations::decimalTextOf(dict, entry.key) : relations::valueOf(dict, entry.key);
    if (entry.field) {
      this->*entry.field = std::move(value);
    } else {
      classId = std::move(value);
    }
  }
  school = classSchoolOf(rt::valueForKey(dict, "school"));
  updateType = rt::intValue(rt::valueForKey(dict, "updateType"));
}

rt::Json SVModelClassInfo::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  for (const auto& entry : kClassInfoKeys) {
    writeField(dict, entry.key, entry.field ? this->*entry.field : classId);
    // The view makes this compare characters and not pointers. The test is on the entry and not
    // its value, so the school is written even when periodId is unset.
    if (std::string_view(entry.key) == "periodId" && school) dict["school"] = rt::toJsonText(*school, true);
  }
  return dict;
}

rt::Json SVModelClassInfo::storageDictionary() const {
  // Starts from an empty object and not from SVModel::toDictionary, which keeps the base class's
  // keys out as well.
  rt::Json dict = rt::Json::object();
  for (const auto& entry : kClassInfoKeys) {
    if (!entry.column) continue;
    writeField(dict, entry.key, entry.field ? this->*entry.field : classId);
    if (std::string_view(entry.key) == "periodId" && school) dict["school"] = rt::toJsonText(*school, true);
  }
  return dict;
}

rt::Json SVModelClassInfo::keyDictionary() const { return {{"classId", classId.value_or(nullptr)}}; }

std::optional<std::string> SVModelClassInfo::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0: return std::string(kCreateTableSql);
    // Replacing drops the old row with the same classId, so columns missing from the insert are
    // not carried over from it.
    case 1: return std::string("INSERT OR REPLACE INTO t_class_info");
    case 2: return std::string("SELECT * FROM t_class_info");
    case 3: return std::string("DELETE FROM t_class_info");
    default: return std::nullopt;
  }
}

std::shared_ptr<SVTableModel> SVModelClassInfo::getModelFromFMResultSet(const SQLiteResultSet* row) {
  if (!row) return nullptr;
  for (const auto& entry : kClassInfoKeys) {
    // Fields without a column are skipped and not cleared: a model that is filled again keeps its
    // old memberCount or ownerName.
    if (!entry.column) continue;
    SVField value = relations::textColumn(*row, entry.key);
    if (entry.field) {
      this->*entry.field = std::move(value);
    } else {
      classId = std::move(value);
    }
  }
  auto text = row->stringForColumn("school");
  // The text is wrapped as a JSON string so that classSchoolOf takes its parsing branch. NULL or
  // unusable text clears a school the model held before.
  school = text ? classSchoolOf(rt::Json(*text)) : std::nullopt;
  return self();
}

std::optional<std::string> SVModelClassInfo::sortStringOfKey(const std::string& /*key*/) const {
  return relations::indexLetterOf(relations::pinyinOf(relations::textOf(className_)));
}

// Spellings that start with a capital letter come first: the ordering text
// leads with a mark of that.
std::optional<SVURKeyModelDelegate::SortTexts> SVModelClassInfo::sortTextsOfKey(const std::string& /*key*/) const {
  std::string spelling = relations::pinyinOf(relations::textOf(className_));
  std::string section = relations::indexLetterOf(spelling);
  const bool capital = !spelling.empty() && spelling[0] >= 'A' && spelling[0] <= 'Z';
  // "GAO YI" becomes "0GAO YI" and "3B" becomes "13B", so a plain text comparison puts the first
  // ahead although '3' sorts below 'G'.
  return SortTexts{std::move(section), (capital ? "0" : "1") + spelling};
}

std::weak_ordering SVModelClassInfo::compare(const SVURKeyModelDelegate& other, const std::string& /*key*/) const {
  const auto* peer = dynamic_cast<const SVModelClassInfo*>(&other);
  const std::string mine = relations::pinyinOf(relations::textOf(className_));
  // A peer of another type has an empty spelling, which counts as not starting with a capital and
  // so goes after names that do.
  const std::string theirs = peer ? relations::pinyinOf(relations::textOf(peer->className_)) : std::string();
  auto startsWithCapital = [](const std::string& text) { return !text.empty() && text[0] >= 'A' && text[0] <= 'Z'; };
  const bool mineCapital = startsWithCapital(mine);
  const bool theirsCapital = startsWithCapital(theirs);
  // Decided before the spellings are compared; this is the counterpart of the "0" or "1" mark in
  // sortTextsOfKey.
  if (mineCapital != theirsCapital) return mineCapital ? std::weak_ordering::less : std::weak_ordering::greater;
  const int order = mine.compare(theirs);
  return order < 0 ? std::weak_ordering::less : order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::shared_ptr<SchoolModel> SVModelClassInfo::schoolModel() const {
  // The field is public and may hold something other than an object, so its type is checked again.
  // The model is not kept: each call asks SchoolModel for one.
  if (!school || !school->is_object()) return nullptr;
  return SchoolModel::createWithDictionary(*school);
}
