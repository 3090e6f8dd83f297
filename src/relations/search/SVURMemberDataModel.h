#pragma once

// SVURMemberDataModel: One member of a group as the member list answers it.
// Each key is read as the JSON gives it and written back when set, after
// the model base's keys. SVURMemberDataModels is its list, which can group
// its members by index letter. Plain models; one thread at a time.

#include <string>
#include <vector>

#include "foundation/model/SVModels.h"
#include "relations/model/RelationKeyedModel.h"

class SVURMemberDataModel : public RelationKeyedModel<SVURMemberDataModel> {
 public:
  std::string className() const override { return "SVURMemberDataModel"; }
  static const std::vector<FieldKey<SVURMemberDataModel>>& keyTable();

  SVField avatar;
  SVField isadmin;
  SVField userId;
  SVField userName;
};

class SVURMemberDataModels : public SVModels {
 public:
  struct Sections {
    std::vector<std::string> titles;  // upper-case letters, ascending, "#" last
    std::vector<std::vector<std::shared_ptr<SVURMemberDataModel>>> sections;  // one per title
  };

  std::string className() const override { return "SVURMemberDataModels"; }
  // The members by the index letter of their name (a pinyin initial, a Latin
  // letter, else "#"), each section sorted by name in Chinese collation; a
  // member without a name is in no section. Nothing calls it yet.
  Sections sort() const;
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVURMemberDataModel>(dict);
  }
};
