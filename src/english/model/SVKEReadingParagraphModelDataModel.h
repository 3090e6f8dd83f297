#pragma once

// The detail of one read-aloud paragraph homework: its text ("courseCont")
// and reference audio ("courseFile") among the ids the server gives. Values
// are kept as the reply gives them; a missing key leaves its field unset and
// out of toDictionary. Plain model; one thread at a time.

#include <memory>
#include <string>

#include "foundation/model/SVModel.h"

class SVKEReadingParagraphModelDataModel : public SVModel {
 public:
  static std::shared_ptr<SVKEReadingParagraphModelDataModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVKEReadingParagraphModelDataModel>(dict);
  }

  std::string className() const override { return "SVKEReadingParagraphModelDataModel"; }
  // SVModel's reading, then every field from its key.
  void initWithDictionary(const rt::Json& dict) override;
  // SVModel's dictionary plus every set field.
  rt::Json toDictionary() const override;

  SVField detId;
  SVField unitId;
  SVField status;
  SVField wnum;
  SVField workId;
  SVField bookId;
  SVField ntype;
  SVField cid;
  SVField courseCont;
  SVField paperId;
  SVField wid;
  SVField courseFile;
  SVField workNum;
  SVField workName;
  SVField ploidy;
};
