#pragma once

// SchoolModel: the school of a class ("school" of SVModelClassInfo): the base
// model keys, then "schoolId" (a number) and "schoolName", read and written
// as they are. Plain model; one thread at a time.

#include "foundation/model/SVModel.h"

class SchoolModel : public SVModel {
 public:
  static std::shared_ptr<SchoolModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SchoolModel>(dict);
  }
  std::string className() const override { return "SchoolModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField schoolId;
  SVField schoolName;
};
