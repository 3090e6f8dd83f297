#pragma once

// SVModelRoomInfo: the summary of a user's personal room (blog, album and
// message-board counts, with the album part in `data`). Fields hold the
// JSON values as they come; readers take the integer value. An empty or
// absent dictionary leaves every field empty and `data` absent. Writes back
// exactly the keys it reads, so the model cache rebuilds it unchanged. A
// plain model; one thread at a time.

#include "me/space/SVRoomDataModel.h"

class SVModelRoomInfo : public SVModel {
 public:
  static std::shared_ptr<SVModelRoomInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelRoomInfo>(dict);
  }
  std::string className() const override { return "SVModelRoomInfo"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  SVField albumCount;
  SVField msgCount;
  std::shared_ptr<SVRoomDataModel> data;
  SVField msg;
  SVField errcode;
  SVField blogCount;
  SVField weiboCount;
  SVField ret;
  // Declared by the room summary but neither read nor cached.
  SVField photoCount;
};
