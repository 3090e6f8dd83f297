#pragma once

// SVModelContestScroll: one banner of the hall's banner reply (161), keys
// copied unchanged; SVModelContestScrolls the reply's banners. Plain models;
// one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelContestScroll : public SVModel {
 public:
  static std::shared_ptr<SVModelContestScroll> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelContestScroll>(dict);
  }
  std::string className() const override { return "SVModelContestScroll"; }
  static const SVFieldTable<SVModelContestScroll, 5>& keyTable();
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField adName;
  SVField adDate;
  SVField adPhoto;
  SVField adId;
  SVField adUrl;
};

class SVModelContestScrolls : public SVModels {
 public:
  std::string className() const override { return "SVModelContestScrolls"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelContestScroll>(dict);
  }
};
