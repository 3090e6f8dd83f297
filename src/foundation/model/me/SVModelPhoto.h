#pragma once

// One photo of an album. A plain record, not a model (no base keys, no
// "__className"); SVModelPhotos is its list. One thread at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"

class SVModelPhoto : public KeyedRecord<SVModelPhoto> {
 public:
  std::string className() const override { return "SVModelPhoto"; }
  static const std::vector<FieldKey<SVModelPhoto>>& keyTable();

  SVField uploadTime;
  SVField photoUrl;
  SVField albumId;
  SVField picName;
  SVField photoId;
};
