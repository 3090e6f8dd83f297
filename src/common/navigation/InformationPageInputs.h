#pragma once

// InformationPageInputs: what a screen of another area hands to the relation
// detail page ("SVURInformationVC") that it makes by class name through
// rt::ClassRegistry: the information type (8 a public account, 3 a group)
// and the model shown. The detail page derives from it. Main thread only.

#include <memory>

#include "foundation/model/SVModel.h"

class InformationPageInputs {
 public:
  static constexpr const char* kClassName = "SVURInformationVC";
  static constexpr int kPublicAccount = 8;
  virtual ~InformationPageInputs() = default;

  int informationType = 0;
  std::shared_ptr<SVModel> model;
};
