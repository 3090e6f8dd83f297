#pragma once

// One class of the teacher's school (SVKETClassListDataModel: "m_Item1" the
// class id, "m_Item2" its name, "m_Item3" its groups), the classes
// (SVKETClassListDataModels), and a group of a class (SVKETClassListM_Item3Model
// with its list). "m_Item3" is the one nested list of the teacher records: it
// is always a list, empty when the key is missing or not an array, and
// entries that are not dictionaries are skipped, so no group is invented and
// writing back never fails. It is written back as an array of group
// dictionaries.

#include <memory>

#include "english/teacher/models/TeacherRecord.h"

class SVKETClassListM_Item3Model : public TeacherRecord<SVKETClassListM_Item3Model> {
 public:
  std::string className() const override { return "SVKETClassListM_Item3Model"; }
  static const SVFieldTable<SVKETClassListM_Item3Model, 2>& keyTable();

  SVField m_Item1;
  SVField m_Item2;
};

class SVKETClassListM_Item3Models : public TeacherList<SVKETClassListM_Item3Model> {
 public:
  std::string className() const override { return "SVKETClassListM_Item3Models"; }
};

class SVKETClassListDataModel : public SVModel {
 public:
  static std::shared_ptr<SVKETClassListDataModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVKETClassListDataModel>(dict);
  }
  std::string className() const override { return "SVKETClassListDataModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField m_Item1;
  SVField m_Item2;
  std::shared_ptr<SVKETClassListM_Item3Models> m_Item3;
};

class SVKETClassListDataModels : public TeacherList<SVKETClassListDataModel> {
 public:
  std::string className() const override { return "SVKETClassListDataModels"; }
};
