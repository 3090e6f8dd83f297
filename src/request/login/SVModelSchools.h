#pragma once

// The user's schools as the school request (102) answers them: SVModelSchool
// with its texts and the array of class dictionaries, SVModelSchools the list
// of them. An array of SVModelSchool is what the per-user archive of the
// schools keeps, so both classes are made by class name once registerClasses
// has run (at start-up). Plain models; one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelSchool : public OwnKeysModel<SVModelSchool, false> {
 public:
  std::string className() const override { return "SVModelSchool"; }
  static const std::vector<FieldKey<SVModelSchool>>& keyTable();

  // The archive keeps every field that is set, under its dictionary key.
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  SVField schoolName;
  SVField schoolId;
  SVField schoolAvatar;
  SVField schoolMaster;
  SVField areaCode;
  SVField phone;
  SVField classList;  // an array of class dictionaries
};

class SVModelSchools : public SVModels {
 public:
  static std::shared_ptr<SVModelSchools> create() { return make<SVModelSchools>(); }
  std::string className() const override { return "SVModelSchools"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelSchool>(dict);
  }

  // Registers both classes with rt::ClassRegistry; idempotent.
  static void registerClasses();
};
