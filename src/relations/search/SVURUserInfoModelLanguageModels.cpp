/*
 * Fills a list from a JSON array; objects become models and strings boxed values in the same
 * items_, so readers must expect both.
 */
#include "relations/search/SVURUserInfoModelLanguageModels.h"

void SVURUserInfoModelLanguageModels::initWithArray(const rt::Json& array) {
  // Cleared before the array check, so a non-array argument leaves the list empty.
  items_.clear();
  addValueWithArray(array);
}

void SVURUserInfoModelLanguageModels::addValueWithArray(const rt::Json& array) {
  if (!array.is_array()) return;
  for (const auto& element : array) {
    if (element.is_object()) {
      (void)addValueWithDictionary(element);
    } else if (element.is_string()) {
      items_.push_back(SVBoxedValue::create(element));
    }
  }
}
