#pragma once

// SVModelNewApp: one app of the personal or school app list (requests 111
// and 112), SVModelNewApps the list. Every field is read from the reply key
// of its own name, as the JSON gives it (the base keys are not read), and
// written back under the same key. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"

class SVModelNewApp : public SVModel {
 public:
  static std::shared_ptr<SVModelNewApp> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelNewApp>(dict);
  }

  std::string className() const override { return "SVModelNewApp"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField appId;
  SVField appName;
  SVField icon;
  SVField url;
  SVField type;
  SVField intro;
  SVField needlogin;
  SVField version;
  SVField platformId;
  SVField userMacAddress;
  SVField updatetime;
  SVField addDate;
  SVField userId;
  SVField appStartName;
  SVField userName;
  SVField versionCode;
  SVField canOpen;
};

class SVModelNewApps : public SVModels {
 public:
  std::string className() const override { return "SVModelNewApps"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelNewApp>(dict);
  }
};
