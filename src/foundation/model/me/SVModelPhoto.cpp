/*
 * Maps the dictionary keys of an album photo to its fields, in one table built on first use and
 * shared.
 */
#include "foundation/model/me/SVModelPhoto.h"

const std::vector<FieldKey<SVModelPhoto>>& SVModelPhoto::keyTable() {
  static const std::vector<FieldKey<SVModelPhoto>> keys{
      {"uploadTime", &SVModelPhoto::uploadTime}, {"photoUrl", &SVModelPhoto::photoUrl},
      {"albumId", &SVModelPhoto::albumId},       {"picName", &SVModelPhoto::picName},
      {"photoId", &SVModelPhoto::photoId},
  };
  return keys;
}
