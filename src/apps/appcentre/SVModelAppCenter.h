#pragma once

// SVModelAppCenter: one app of the app centre's catalogue (request 114),
// SVModelAppCenters one page of it. Every field is read from the reply key
// of its own name, as the JSON gives it (the base keys are not read), and
// written back under the same key. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class SVModelAppCenter : public SVModel {
 public:
  static std::shared_ptr<SVModelAppCenter> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelAppCenter>(dict);
  }

  std::string className() const override { return "SVModelAppCenter"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField appId;
  SVField appName;
  SVField icon;
  SVField url;
  SVField type;
  SVField intro;
  SVField needlogin;
  SVField platformId;
  SVField userMacAddress;
  SVField addDate;
  SVField userId;
  SVField appStartName;
  SVField userName;
};

class SVModelAppCenters : public SVModels {
 public:
  std::string className() const override { return "SVModelAppCenters"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelAppCenter>(dict);
  }
};
