#pragma once

// SVModelPublic: a public account (type "1" service, "2" subscription) as a
// row of the relation store's t_public_info (key autoId; nothing makes
// publicId unique). A model read from the store carries its autoId, so
// storing it again replaces its own row; one built from a reply adds a row.
// "menus" is the account's menu dictionary, stored as JSON text. Query type 4
// is the update of the row of the account id and type, every value bound as
// a parameter. SVModelPublics is its list. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationRowModel.h"

class SVModelPublic : public RelationRowModel {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_public_info (autoId integer primary key autoincrement,publicId varchar(10) NOT "
      "NULL,publicName varchar(20),avatar varchar(100),type varchar(10),msgStus varchar(5),scopes "
      "varchar(10),introduce varchar(100),lastTime double,menus BLOB,isCancern varchar(5))";

  static std::shared_ptr<SVModelPublic> create() { return make<SVModelPublic>(); }
  static std::shared_ptr<SVModelPublic> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelPublic>(dict);
  }

  std::string className() const override { return "SVModelPublic"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  // {publicId}: a batch delete removes every row of the account.
  rt::Json keyDictionary() const override;
  std::optional<std::string> sqlForCreateTable() const override { return kCreateTableSql; }
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  // "UPDATE t_public_info SET k1 = :k1,k2 = :k2 where publicId = :publicId
  // and type = :type" over the keys of toDictionary, in its order; bound with
  // toDictionary's values.
  std::string sqlForUpdates() const;

  SVField autoId;
  SVField publicName;
  SVField avatar;
  SVField type;
  SVField msgStus;
  SVField scope;  // "scopes"
  SVField introduce;
  double lastTime = 0;
  SVField menus;  // the menu dictionary
  SVField isCancern;
  int32_t updateType = 0;
};

class SVModelPublics : public SVModels {
 public:
  std::string className() const override { return "SVModelPublics"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelPublic>(dict);
  }
};
