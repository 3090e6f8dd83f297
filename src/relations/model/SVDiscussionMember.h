/*
 * Declares a store row that can also be sorted under index letters: the RelationRowModel side
 * supplies statements and dictionaries, the SVURKeyModelDelegate side the section and order of the
 * name. The ids userId and groupId are inherited and not declared here.
 */
#pragma once

// SVDiscussionMember: a member of a discussion group as a row of the relation
// store's t_discuss_member (key userId plus groupId); role "3" marks the
// discussion's creator. SVDiscussionMembers is its list. Plain models; one
// thread at a time.

#include "foundation/model/SVModels.h"
#include "foundation/pinyin/SVURKeyModelDelegate.h"
#include "relations/model/RelationRowModel.h"

class SVDiscussionMember : public RelationRowModel, public SVURKeyModelDelegate {
 public:
  // The key of both ids lets one user be in several discussions and makes an INSERT OR REPLACE
  // overwrite the row of the same pair. SQLite does not enforce the varchar lengths.
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_discuss_member (userId varchar(10) NOT NULL,userName varchar(20),avatar "
      "varchar(100),role varchar(10),groupId varchar(10),primary key(userId,groupId))";

  static std::shared_ptr<SVDiscussionMember> create() { return make<SVDiscussionMember>(); }
  static std::shared_ptr<SVDiscussionMember> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVDiscussionMember>(dict);
  }

  std::string className() const override { return "SVDiscussionMember"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  rt::Json keyDictionary() const override;
  std::optional<std::string> sqlForCreateTable() const override { return kCreateTableSql; }
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  std::optional<std::string> sortStringOfKey(const std::string& key) const override;
  std::weak_ordering compare(const SVURKeyModelDelegate& other, const std::string& key) const override;
  std::optional<SortTexts> sortTextsOfKey(const std::string& key) const override;

  // From JSON these fields keep the type that was sent, from a row they are text, so a role may be
  // 3 or "3".
  SVField userName;
  SVField role;
  SVField avatar;
  // Has no column: it is set from JSON and keeps its value when a row is read.
  int32_t updateType = 0;
};

class SVDiscussionMembers : public SVModels {
 public:
  std::string className() const override { return "SVDiscussionMembers"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVDiscussionMember>(dict);
  }
};
