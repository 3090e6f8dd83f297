/*
 * Decodes a page of comments through a field table that also writes it back, and builds post
 * models from the raw entries on request.
 */
#include "friendzone/classcircle/SVCZCommentModel.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVCZCommentModel, 3>& commentPageKeys() {
  using M = SVCZCommentModel;
  static const SVFieldTable<M, 3> table{{{"totalnum", &M::totalnum}, {"info", &M::info}, {"timestamp", &M::timestamp}}};
  return table;
}

}  // namespace

void SVCZCommentModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  if (dict.is_object()) svReadFields(dict, *this, commentPageKeys());
}

rt::Json SVCZCommentModel::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, commentPageKeys()); }

std::vector<std::shared_ptr<SVCZTalkModel>> SVCZCommentModel::comments() const {
  std::vector<std::shared_ptr<SVCZTalkModel>> out;
  if (!info || !info->is_array()) return out;
  for (const auto& entry : *info) {
    // Entries that are no objects are skipped: two objects with a null between them give two
    // posts. Each call builds new models, so changing one doesn't alter "info".
    if (entry.is_object()) out.push_back(SVCZTalkModel::createWithDictionary(entry));
  }
  return out;
}
