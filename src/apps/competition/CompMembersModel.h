#pragma once

// CompMembersModel: one competition of a hall group, as the list reply (160)
// gives it, every key copied unchanged (a number stays a number, a text
// text); CompMembersModels the list of them. The hall's score reply fills
// highScore and number later. Plain models; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class CompMembersModel : public SVModel {
 public:
  static std::shared_ptr<CompMembersModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<CompMembersModel>(dict);
  }
  std::string className() const override { return "CompMembersModel"; }
  static const SVFieldTable<CompMembersModel, 12>& keyTable();

  // The base model's keys, then every key of the table.
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  // The competition id as a number (a text of digits reads as its number; 0 without one).
  long long compIdValue() const;
  std::string nameText() const;

  SVField compId;
  SVField avatar;
  SVField jionStatus;
  SVField startDate;  // ms since 1970
  SVField endDate;    // ms since 1970
  SVField compUrl;
  SVField endtime;
  SVField startTime;
  SVField name;
  SVField medalScore;
  SVField number;
  SVField highScore;
};

class CompMembersModels : public SVModels {
 public:
  std::string className() const override { return "CompMembersModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<CompMembersModel>(dict);
  }
};
