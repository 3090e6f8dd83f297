/*
 * Ties each dictionary key of a class-list entry to the field that holds it, giving the keyed base
 * class one table to work from.
 */
#include "foundation/model/me/SVModelClassList.h"

const std::vector<FieldKey<SVModelClassList>>& SVModelClassList::keyTable() {
  // Built once, on the first call, and then shared. The entries are member pointers rather than
  // values, so one table serves every instance and the returned reference stays valid.
  static const std::vector<FieldKey<SVModelClassList>> keys{
      {"memberCount", &SVModelClassList::memberCount}, {"members", &SVModelClassList::members},
      {"classAvatar", &SVModelClassList::classAvatar}, {"className", &SVModelClassList::className_},
      {"userRole", &SVModelClassList::userRole},       {"userId", &SVModelClassList::userId},
      {"userName", &SVModelClassList::userName},       {"avatar", &SVModelClassList::avatar},
      {"isadmin", &SVModelClassList::isadmin},         {"qunType", &SVModelClassList::qunType},
      {"classId", &SVModelClassList::classId},         {"duties", &SVModelClassList::duties},
  };
  return keys;
}
