/*
 * Pairs the change-time keys with the fields that hold them, in one list built on the first call
 * and then shared. Pointers to members make the link, so renaming a field leaves the dictionary
 * unchanged.
 */
#include "foundation/model/account/SVModelModifyTime.h"

const std::vector<FieldKey<SVModelModifyTime>>& SVModelModifyTime::keyTable() {
  static const std::vector<FieldKey<SVModelModifyTime>> keys{
      {"friendModifyTime", &SVModelModifyTime::friendModifyTime},
      {"familyModifyTime", &SVModelModifyTime::familyModifyTime},
      {"classModifyTime", &SVModelModifyTime::classModifyTime},
      {"groupModifyTime", &SVModelModifyTime::groupModifyTime},
      {"discussionModifyTime", &SVModelModifyTime::discussionModifyTime},
      {"serviceModifyTime", &SVModelModifyTime::serviceModityTime},
      {"orderModifyTime", &SVModelModifyTime::orderModifyTime},
  };
  return keys;
}
