#pragma once

// Three fixed choice lists, each as parallel lists of labels and codes:
// type 0 school stages, type 1 group sizes, type 2 group categories.
// Stateless and thread-safe.

#include <string>
#include <vector>

class SVEnumData {
 public:
  // {labels, codes} of the list of that type, in their fixed order; an empty
  // array for any other type.
  // No caller: kept because the screens read the fixed choice lists through it.
  std::vector<std::vector<std::string>> getDataWithEnumDataType(int type) const;
};
