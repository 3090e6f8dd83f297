/*
 * Pairs the sign-in record's keys with its fields in a list built once; "username" differs from
 * userName in case.
 */
#include "foundation/model/account/SVModelUser.h"

const std::vector<FieldKey<SVModelUser>>& SVModelUser::keyTable() {
  static const std::vector<FieldKey<SVModelUser>> keys{
      {"username", &SVModelUser::userName},   {"scope", &SVModelUser::scope},
      {"client_id", &SVModelUser::client_id}, {"grant_type", &SVModelUser::grant_type},
      {"password", &SVModelUser::password},   {"userId", &SVModelUser::userId},
  };
  return keys;
}
