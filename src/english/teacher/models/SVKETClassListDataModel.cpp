/*
 * Reads one class and its nested groups out of a reply dictionary and writes them back in the same
 * shape. The groups use a key table, while the class is handled by hand because its third key
 * holds a list.
 */
#include "english/teacher/models/SVKETClassListDataModel.h"

const SVFieldTable<SVKETClassListM_Item3Model, 2>& SVKETClassListM_Item3Model::keyTable() {
  static const SVFieldTable<SVKETClassListM_Item3Model, 2> keys{{
      {"m_Item1", &SVKETClassListM_Item3Model::m_Item1},
      {"m_Item2", &SVKETClassListM_Item3Model::m_Item2},
  }};
  return keys;
}

void SVKETClassListDataModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  m_Item1.reset();
  m_Item2.reset();
  readField(dict, "m_Item1", m_Item1);
  readField(dict, "m_Item2", m_Item2);
  // Made before the early returns below, so a dictionary without usable groups still leaves a list
  // to add to.
  m_Item3 = SVModel::make<SVKETClassListM_Item3Models>();
  if (!dict.is_object()) return;
  auto groups = dict.find("m_Item3");
  if (groups == dict.end() || !groups->is_array()) return;
  for (const auto& group : *groups) {
    if (group.is_object()) m_Item3->addValueWithDictionary(group);
  }
}

rt::Json SVKETClassListDataModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "m_Item1", m_Item1);
  writeField(dict, "m_Item2", m_Item2);
  // The list pointer is null until initWithDictionary has run; a record never filled writes an
  // empty array.
  dict["m_Item3"] = m_Item3 ? m_Item3->toArray() : rt::Json::array();
  return dict;
}
