#pragma once

// The list answers of the Me page whose elements are plain records: the photos
// of an album (with the album's name and photo count, which the data controller
// copies in from the reply and the list never reads or writes) and the
// message-board entries. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"
#include "foundation/model/me/SVModelMessage.h"
#include "foundation/model/me/SVModelPhoto.h"

class SVModelPhotos : public SVModels {
 public:
  std::string className() const override { return "SVModelPhotos"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelPhoto>(dict);
  }

  SVField albumName;
  SVField photoCount;
};

class SVModelMessages : public SVModels {
 public:
  std::string className() const override { return "SVModelMessages"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelMessage>(dict);
  }
};
