#pragma once

// The user's schools as the school request (102) answers them: SVModelSchool
// with its texts, the array of class dictionaries and, when the record stands
// for a class, that class's id, name and avatar; SVModelSchools the list of
// them. An array of SVModelSchool is what the per-user archive of the
// schools keeps, so both classes are made by class name once registerClasses
// has run (at start-up). Plain models; one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelSchool : public SVModel {
 public:
  static std::shared_ptr<SVModelSchool> create() { return make<SVModelSchool>(); }
  static std::shared_ptr<SVModelSchool> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelSchool>(dict);
  }
  std::string className() const override { return "SVModelSchool"; }
  // The dictionary keys in reading and writing order.
  static const SVFieldTable<SVModelSchool, 10>& keyTable();
  // The archived keys in writing order: the school's seven, not the class's.
  static const SVFieldTable<SVModelSchool, 7>& archiveKeyTable();

  // Every field from its key, unchanged; no base model keys are read.
  void initWithDictionary(const rt::Json& dict) override;
  // Every set field under its key; no base model keys.
  rt::Json toDictionary() const override;
  // The archive keeps the school's set fields; className_, classAvatar and
  // classId are not archived and read back unset.
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  SVField areaCode;
  SVField phone;
  SVField classList;  // an array of class dictionaries
  SVField schoolId;
  SVField schoolAvatar;
  SVField schoolMaster;
  SVField schoolName;
  // The class the record stands for, when it stands for one.
  SVField className_;  // "className" (the name className() is taken)
  SVField classAvatar;
  SVField classId;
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
