#pragma once

// SVModelClassInfo: a class as a row of the relation store's t_class_info
// (key classId). Ids are normalised to decimal text when present; "school"
// comes as an object (from the server) or as JSON text (from toDictionary and
// the table) and is kept as the school's dictionary ("schoolId",
// "schoolName"). toDictionary carries the model base keys and four fields
// that have no column (memberCount, ownerName, owner, qunType);
// storageDictionary leaves those out, so a class that carries them is still
// stored. SVModelClassInfos is its list. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"
#include "foundation/pinyin/SVURKeyModelDelegate.h"
#include "relations/model/RelationRowModel.h"
#include "relations/school/SchoolModel.h"

class SVModelClassInfo : public RelationRowModel, public SVURKeyModelDelegate {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_class_info (classId varchar(10) NOT NULL primary key,className "
      "varchar(20),classType varchar(10),classAvatar varchar(100),periodId varchar(10),periodName "
      "varchar(20),gradeID varchar(10),gradeName varchar(20),roomUserID varchar(10),roomUserName "
      "varchar(20),classMemberNum varchar(10),createDate varchar(20),school BLOB);";

  static std::shared_ptr<SVModelClassInfo> create() { return make<SVModelClassInfo>(); }
  static std::shared_ptr<SVModelClassInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelClassInfo>(dict);
  }

  std::string className() const override { return "SVModelClassInfo"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  rt::Json storageDictionary() const override;
  rt::Json keyDictionary() const override;
  std::optional<std::string> sqlForCreateTable() const override { return kCreateTableSql; }
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  std::optional<std::string> sortStringOfKey(const std::string& key) const override;
  // Names whose pinyin starts with a capital letter first; else pinyin order.
  std::weak_ordering compare(const SVURKeyModelDelegate& other, const std::string& key) const override;
  std::optional<SortTexts> sortTextsOfKey(const std::string& key) const override;

  SVField className_;  // "className"
  SVField classType;
  SVField classAvatar;
  SVField periodId;
  SVField periodName;
  SVField gradeID;
  SVField gradeName;
  SVField roomUserID;
  SVField roomUserName;
  SVField classMemberNum;
  SVField createDate;
  SVField school;  // the school's dictionary
  // The school as its model; nothing without one.
  std::shared_ptr<SchoolModel> schoolModel() const;
  int32_t updateType = 0;
  SVField memberCount;
  SVField ownerName;
  SVField owner;
  SVField qunType;
  bool isIn = false;
};

class SVModelClassInfos : public SVModels {
 public:
  std::string className() const override { return "SVModelClassInfos"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelClassInfo>(dict);
  }
};
