#pragma once

// The token record: OAuth access and refresh tokens and the addresses of the
// message-store and message-push servers, kept by the session store under a
// user-defaults entry of its own. Note the keys "MessageStoreIP" etc. against
// the field names strMessageStoreIP etc. init gives every field ""; reading
// runs only SVModel's init, then the own keys of a non-empty dictionary. A plain
// model; one thread at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

class SVModelInfo : public OwnKeysModel<SVModelInfo, true> {
 public:
  std::string className() const override { return "SVModelInfo"; }
  static const std::vector<FieldKey<SVModelInfo>>& keyTable();

  SVField token_uid;            // "token_uid"
  SVField access_token;         // "access_token"
  SVField expires_in;           // "expires_in"
  SVField openid;               // "openid"
  SVField refresh_token;        // "refresh_token"
  SVField token_type;           // "token_type"
  SVField strMessageStoreIP;    // "MessageStoreIP"
  SVField strMessageStorePort;  // "MessageStorePort"
  SVField strMsgPushIP;         // "MsgPushIP"
  SVField strMsgPushPort;       // "MsgPushPort"
};
