/*
 * Reads and writes a topic through one key table shared by both directions, so the keys cannot
 * drift apart; the text getters answer an empty string for an unset field.
 */
#include "friendzone/classcircle/SVCZTopicModel.h"

#include "foundation/model/SVFieldTable.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

const SVFieldTable<SVCZTopicModel, 3>& topicKeys() {
  using M = SVCZTopicModel;
  static const SVFieldTable<M, 3> table{{{"id", &M::tid}, {"text", &M::text}, {"tweetnum", &M::tweetnum}}};
  return table;
}

}  // namespace

void SVCZTopicModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Anything but an object leaves the three fields as they were.
  if (dict.is_object()) svReadFields(dict, *this, topicKeys());
}

rt::Json SVCZTopicModel::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, topicKeys()); }

std::string SVCZTopicModel::name() const { return text ? rt::stringValue(*text) : std::string(); }
std::string SVCZTopicModel::postCount() const { return tweetnum ? rt::stringValue(*tweetnum) : std::string(); }
