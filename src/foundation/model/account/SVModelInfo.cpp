/*
 * Pairs the token record's dictionary keys with pointers to its fields. The list is built on the
 * first call and returned by reference after that; a key's spelling is the dictionary's,
 * independent of the field's name.
 */
#include "foundation/model/account/SVModelInfo.h"

const std::vector<FieldKey<SVModelInfo>>& SVModelInfo::keyTable() {
  static const std::vector<FieldKey<SVModelInfo>> keys{
      {"token_uid", &SVModelInfo::token_uid},
      {"access_token", &SVModelInfo::access_token},
      {"expires_in", &SVModelInfo::expires_in},
      {"openid", &SVModelInfo::openid},
      {"refresh_token", &SVModelInfo::refresh_token},
      {"token_type", &SVModelInfo::token_type},
      {"MessageStoreIP", &SVModelInfo::strMessageStoreIP},
      {"MessageStorePort", &SVModelInfo::strMessageStorePort},
      {"MsgPushIP", &SVModelInfo::strMsgPushIP},
      {"MsgPushPort", &SVModelInfo::strMsgPushPort},
  };
  return keys;
}
