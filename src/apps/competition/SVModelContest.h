#pragma once

// SVModelContest: one group of the hall's list reply (160): its title, kind
// and competitions; SVModelContests the reply's groups. Plain models; one
// thread at a time.

#include <memory>
#include <string>

#include "apps/competition/CompMembersModel.h"

class SVModelContest : public SVModel {
 public:
  static std::shared_ptr<SVModelContest> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelContest>(dict);
  }
  std::string className() const override { return "SVModelContest"; }

  // "compMembers" becomes a list of members (empty without the key).
  void initWithDictionary(const rt::Json& dict) override;
  // The members are written back as an array of their dictionaries.
  rt::Json toDictionary() const override;

  SVField compName;
  SVField compType;
  std::shared_ptr<CompMembersModels> compMembers;
};

class SVModelContests : public SVModels {
 public:
  std::string className() const override { return "SVModelContests"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelContest>(dict);
  }
};
