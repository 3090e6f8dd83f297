/*
 * Reads and writes a post through one field table and interprets its loosely typed values for the
 * screens. Fields hold the JSON as it arrived, and the helpers convert at each call, so a field
 * changed by ClassCircleManager, such as IsLike or mCount, shows at once in liked() or
 * commentCount().
 */
#include "friendzone/classcircle/SVCZTalkModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/model/SVFieldTable.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

const SVFieldTable<SVCZTalkModel, 27>& talkKeys() {
  using M = SVCZTalkModel;
  // Serves both reading and writing, so a field without a row here would be lost when a cached
  // list is restored. The 27 is the number of rows and has to change with them, here and in the
  // return type.
  static const SVFieldTable<M, 27> table{{
      {"Id", &M::Id},
      {"uid", &M::uid},
      {"account", &M::account},
      {"avatar", &M::avatar},
      {"sex", &M::sex},
      {"userRole", &M::userRole},
      {"schoolId", &M::schoolId},
      {"schoolName", &M::schoolName},
      {"txt", &M::txt},
      {"createDate", &M::createDate},
      {"pictures", &M::pictures},
      {"Picture", &M::Picture},
      {"Audio", &M::Audio},
      {"Video", &M::Video},
      {"IsLike", &M::IsLike},
      {"Like", &M::Like},
      {"mCount", &M::mCount},
      {"Count", &M::Count},
      {"origintid", &M::origintid},
      {"Origint", &M::Origint},
      {"Content", &M::Content},
      {"Type", &M::Type},
      {"State", &M::State},
      {"Visible", &M::Visible},
      {"Censortime", &M::Censortime},
      {"Dateline", &M::Dateline},
      {"Ip", &M::Ip},
  }};
  return table;
}

const rt::Json& czValue(const SVField& field) {
  // A shared null stands in for an unset field, so the helpers can return a reference and need no
  // check of their own.
  static const rt::Json null;
  return field ? *field : null;
}

// A count as the service sent it, within 32 bits, so that one more stays whole.
long long czCount(const rt::Json& value) {
  // 3000000000 reads as 2147483647, while a negative count within range is kept as it is.
  return std::clamp<long long>(rt::longLongValue(value), std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

}  // namespace

void SVCZTalkModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  if (dict.is_object()) svReadFields(dict, *this, talkKeys());
}

rt::Json SVCZTalkModel::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, talkKeys()); }

long long SVCZTalkModel::postId() const { return rt::longLongValue(czValue(Id)); }
long long SVCZTalkModel::authorId() const { return rt::longLongValue(czValue(uid)); }
std::string SVCZTalkModel::createTime() const { return rt::stringValue(czValue(createDate)); }

// Goes through the text form, so a date sent as a number and one sent as a string are read alike.
long long SVCZTalkModel::createMillis() const { return rt::longLongValue(rt::Json(createTime())); }
std::string SVCZTalkModel::audioURL() const { return rt::stringValue(czValue(Audio)); }
std::string SVCZTalkModel::text() const { return rt::stringValue(czValue(txt)); }
bool SVCZTalkModel::liked() const { return rt::longLongValue(czValue(IsLike)) != 0; }
long long SVCZTalkModel::likeCount() const { return rt::longLongValue(czValue(Like)); }
long long SVCZTalkModel::commentCount() const { return czCount(czValue(mCount)); }
long long SVCZTalkModel::forwardCount() const { return czCount(czValue(Count)); }
bool SVCZTalkModel::isForward() const { return rt::longLongValue(czValue(origintid)) != 0; }

std::vector<std::string> SVCZTalkModel::pictureURLs() const {
  std::vector<std::string> urls;
  // Reads "pictures", not "Picture"; an unset field or one that is no array gives an empty list.
  if (pictures && pictures->is_array()) {
    for (const auto& url : *pictures) urls.push_back(rt::stringValue(url));
  }
  return urls;
}

std::shared_ptr<SVCZTalkModel> SVCZTalkModel::source() const {
  if (!Origint || !Origint->is_object()) return nullptr;
  // Builds a new model on each call, so changes to it don't reach "Origint"; keep the pointer if
  // they matter.
  return createWithDictionary(*Origint);
}
