#pragma once

// The thirteen fields of one word, shared by the words of a unit
// (SVKEChapterDetailModelDataModel) and of a read-aloud homework
// (SVKEReadingDetailModelDataModel): both read the same keys the same way.
// Values are kept as the reply gives them; a missing key leaves its field
// unset and out of toDictionary. Plain model; one thread at a time.

#include "foundation/model/SVModel.h"

class EnglishWordModel : public SVModel {
 public:
  // SVModel's reading, then every field from its key.
  void initWithDictionary(const rt::Json& dict) override;
  // SVModel's dictionary plus every set field.
  rt::Json toDictionary() const override;

  SVField unitId;
  SVField symbol;
  SVField wordPic;
  SVField wordFile;
  SVField bookId;
  SVField wordType;
  SVField sentFile;
  SVField wId;
  SVField words;
  SVField ord;
  SVField pretations;
  SVField syllable;
  SVField sentences;
};
