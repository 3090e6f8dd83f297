#pragma once

// A member of a class or group (SVModelMember, list SVModelMembers) and a
// member as the class-member request lists it (SVModelClassMember, list
// SVModelClassMembers). Values are kept as they come ("duties" of a member is
// an array; "userId" of a class member a number). Plain models; one thread at
// a time.

#include "foundation/model/SVModels.h"

class SVModelMember : public SVModel {
 public:
  static std::shared_ptr<SVModelMember> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelMember>(dict);
  }

  std::string className() const override { return "SVModelMember"; }
  // init (the base keys are not read), then every field from its key.
  void initWithDictionary(const rt::Json& dict) override;
  // A new dictionary with every set field (no base keys, no "__className").
  rt::Json toDictionary() const override;

  SVField avatar;
  SVField sex;
  SVField userId;
  SVField birthday;
  SVField userName;
  SVField type;
  SVField userRole;
  SVField duties;
  SVField mduties;
  SVField classId;
  SVField isadmin;
};

class SVModelMembers : public SVModels {
 public:
  std::string className() const override { return "SVModelMembers"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelMember>(dict);
  }
};

class SVModelClassMember : public SVModel {
 public:
  static std::shared_ptr<SVModelClassMember> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelClassMember>(dict);
  }

  std::string className() const override { return "SVModelClassMember"; }
  // SVModel's reading ("__modelDate", "next"), then every field from its key.
  void initWithDictionary(const rt::Json& dict) override;
  // SVModel's dictionary plus every set field.
  rt::Json toDictionary() const override;

  SVField avatar;
  SVField duties;
  SVField userRole;
  SVField userId;
  SVField userName;
  SVField isadmin;
};

class SVModelClassMembers : public SVModels {
 public:
  std::string className() const override { return "SVModelClassMembers"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelClassMember>(dict);
  }
};
