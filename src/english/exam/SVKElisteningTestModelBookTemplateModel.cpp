/*
 * Reads and writes the four plain fields of a template header through one shared key table, so
 * both directions use the same keys.
 */
#include "english/exam/SVKElisteningTestModelBookTemplateModel.h"

using PaperBookTemplateModel = SVKElisteningTestModelBookTemplateModel;

// The count is part of the table's type, so a further field changes it here and in the header.
const SVFieldTable<PaperBookTemplateModel, 4>& PaperBookTemplateModel::keyTable() {
  static const SVFieldTable<PaperBookTemplateModel, 4> table{{{"id", &PaperBookTemplateModel::id},
                                        {"createTime", &PaperBookTemplateModel::createTime},
                                        {"type", &PaperBookTemplateModel::type},
                                        {"isUse", &PaperBookTemplateModel::isUse}}};
  return table;
}

void PaperBookTemplateModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
}

rt::Json PaperBookTemplateModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, keyTable());
  return dict;
}
