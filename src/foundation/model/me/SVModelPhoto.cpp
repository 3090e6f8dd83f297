#include "foundation/model/me/SVModelPhoto.h"

const std::vector<SVFieldKey<SVModelPhoto>>& SVModelPhoto::keyTable() {
  static const std::vector<SVFieldKey<SVModelPhoto>> keys{
      {"uploadTime", &SVModelPhoto::uploadTime}, {"photoUrl", &SVModelPhoto::photoUrl},
      {"albumId", &SVModelPhoto::albumId},       {"picName", &SVModelPhoto::picName},
      {"photoId", &SVModelPhoto::photoId},
  };
  return keys;
}
