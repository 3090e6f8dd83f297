#pragma once

// The profile as the Me page's information request answers it, without
// storage. A JSON null in the reply reads as the empty text. A plain model;
// one thread at a time.

#include "foundation/model/SVModel.h"

class SVModelMeInfo : public SVModel {
 public:
  static std::shared_ptr<SVModelMeInfo> create() { return make<SVModelMeInfo>(); }
  static std::shared_ptr<SVModelMeInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelMeInfo>(dict);
  }

  std::string className() const override { return "SVModelMeInfo"; }
  // SVModel's reading, then, for a non-empty dictionary, every field: null
  // gives "", an absent key leaves it unset, anything else is taken as it is.
  void initWithDictionary(const rt::Json& dict) override;
  // SVModel's dictionary plus every set field, in declaration order.
  rt::Json toDictionary() const override;

  SVField msg;
  SVField ret;
  SVField birthday;
  SVField language;
  SVField myselfIntroduce;
  SVField sex;
  SVField realName;
  SVField schoolInfo;
  SVField homePage;
  SVField constellation;
  SVField bloodType;
  SVField classInfo;
  SVField email;
  SVField phone;
  SVField mobile;
  SVField nowAddress;
  SVField avatar;
  SVField userRole;
  SVField errcode;
  SVField homeTown;
  SVField birthdayType;
  SVField qq;
  SVField data;
  SVField connAddress;
  SVField userId;
};
