#pragma once

// ClassListModel: a class of a school found by the school search: the base
// model keys, then "classId", "className" and "classAvatar". ClassListModels
// is its list. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class ClassListModel : public SVModel {
 public:
  static std::shared_ptr<ClassListModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<ClassListModel>(dict);
  }
  std::string className() const override { return "ClassListModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField classId;
  SVField className_;  // "className"
  SVField classAvatar;
};

class ClassListModels : public SVModels {
 public:
  std::string className() const override { return "ClassListModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<ClassListModel>(dict);
  }
};
