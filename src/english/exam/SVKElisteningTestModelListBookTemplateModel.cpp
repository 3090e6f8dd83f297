/*
 * Converts a paper section between JSON and a model, and builds the list of such sections. The
 * list's fillWithArray passes each object to addValueWithDictionary, which makes a section from
 * it; the section in turn fills its own summary list and its nested header. Plain fields go
 * through the key table, the two nested parts are handled beside it, and their pointers have to
 * stay non-null for toDictionary.
 */
#include "english/exam/SVKElisteningTestModelListBookTemplateModel.h"

using PaperListBookTemplateModel = SVKElisteningTestModelListBookTemplateModel;

// Holds plain fields only; a nested part added to the model needs its own lines in init,
// initWithDictionary and toDictionary.
const SVFieldTable<PaperListBookTemplateModel, 14>& PaperListBookTemplateModel::keyTable() {
  static const SVFieldTable<PaperListBookTemplateModel, 14> table{{{"id", &PaperListBookTemplateModel::id},
                                        {"summaryNumber", &PaperListBookTemplateModel::summaryNumber},
                                        {"questionNumber", &PaperListBookTemplateModel::questionNumber},
                                        {"questionViewHtml", &PaperListBookTemplateModel::questionViewHtml},
                                        {"useTime", &PaperListBookTemplateModel::useTime},
                                        {"playNumber", &PaperListBookTemplateModel::playNumber},
                                        {"createTime", &PaperListBookTemplateModel::createTime},
                                        {"summaryViewHtml", &PaperListBookTemplateModel::summaryViewHtml},
                                        {"scores", &PaperListBookTemplateModel::scores},
                                        {"topic", &PaperListBookTemplateModel::topic},
                                        {"summaryHtml", &PaperListBookTemplateModel::summaryHtml},
                                        {"types", &PaperListBookTemplateModel::types},
                                        {"questionHtml", &PaperListBookTemplateModel::questionHtml},
                                        {"name", &PaperListBookTemplateModel::name}}};
  return table;
}

void PaperListBookTemplateModel::init() {
  SVModel::init();
  listQuesSummary = std::make_shared<SVKElisteningTestModelListQuesSummaryModels>();
  bookTemplate = std::make_shared<SVKElisteningTestModelBookTemplateModel>();
  // The header is initialised here as well, so a section made without a dictionary can still be
  // written out.
  bookTemplate->init();
}

void PaperListBookTemplateModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
  // Both nested parts are made anew, so nothing from an earlier dictionary remains when the new
  // one lacks them.
  listQuesSummary = std::make_shared<SVKElisteningTestModelListQuesSummaryModels>();
  if (dict.is_object() && dict.contains("listQuesSummary")) listQuesSummary->fillWithArray(dict["listQuesSummary"]);
  bookTemplate = std::make_shared<SVKElisteningTestModelBookTemplateModel>();
  // A missing key and a value that isn't an object, such as null, both lead to the plain init, so
  // a header exists either way.
  if (dict.is_object() && dict.contains("bookTemplate") && dict["bookTemplate"].is_object())
    bookTemplate->initWithDictionary(dict["bookTemplate"]);
  else
    bookTemplate->init();
}

rt::Json PaperListBookTemplateModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, keyTable());
  dict["listQuesSummary"] = listQuesSummary->toArray();
  dict["bookTemplate"] = bookTemplate->toDictionary();
  return dict;
}

// The list and the caller share the returned record, so a change made through it shows in the
// list.
std::shared_ptr<ModelObject> SVKElisteningTestModelListBookTemplateModels::addValueWithDictionary(const rt::Json& dict) {
  auto record = SVModel::makeWithDictionary<SVKElisteningTestModelListBookTemplateModel>(dict);
  items().push_back(record);
  return record;
}

// Adds to the records already held and doesn't clear them. Elements that aren't objects are
// skipped without a gap: an array of object, number, object gives two records, the second at index
// 1, so places in the list can differ from those in the array.
void SVKElisteningTestModelListBookTemplateModels::fillWithArray(const rt::Json& array) {
  if (!array.is_array()) return;
  for (const auto& element : array)
    if (element.is_object()) addValueWithDictionary(element);
}
