/*
 * Ties six dictionary keys to the record's fields; adding one means raising the size 6 here and in
 * the header.
 */
#include "relations/search/SVModelFriend.h"

const SVFieldTable<SVModelFriend, 6>& SVModelFriend::keyTable() {
  static const SVFieldTable<SVModelFriend, 6> table{{
      {"avatar", &SVModelFriend::avatar},
      {"sex", &SVModelFriend::sex},
      {"userId", &SVModelFriend::userId},
      {"birthday", &SVModelFriend::birthday},
      {"userName", &SVModelFriend::userName},
      {"type", &SVModelFriend::type},
  }};
  return table;
}
