#pragma once

// The list reading of the competitions' plain records: one new record per
// dictionary element of a JSON array, filled by its getDataFromJsonDictionary,
// other elements skipped. Empty when no record was made (no array, an empty
// one, or one of no dictionaries).

#include <memory>
#include <vector>

#include "platform/runtime/core/Json.h"

template <typename T>
std::vector<std::shared_ptr<T>> getObjectFromJsonDictionaryArray(const rt::Json& array) {
  std::vector<std::shared_ptr<T>> records;
  if (!array.is_array()) return records;
  for (const auto& element : array) {
    if (!element.is_object()) continue;
    auto record = std::make_shared<T>();
    record->getDataFromJsonDictionary(element);
    records.push_back(std::move(record));
  }
  return records;
}
