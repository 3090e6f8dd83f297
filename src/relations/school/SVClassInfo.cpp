/*
 * Archives a class reference under three text keys, and builds such references from the stored
 * school list. An unset text is not archived, and a key absent from the archive decodes to an
 * unset text, so unset and empty stay distinct. The listing goes from the signed-in user's id to
 * the stored schools, picks one by the school id in the settings and copies its class entries.
 */
#include "relations/school/SVClassInfo.h"

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/login/SVModelSchools.h"

namespace {

// The order must match the member arrays in encodeWithCoder and initWithCoder, which are paired
// with these keys by index.
const char* const kClassInfoKeys[] = {"classId", "className", "classAvatar"};

std::optional<std::string> classInfoText(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

}  // namespace

void SVClassInfo::encodeWithCoder(rt::KeyedArchiver& coder) const {
  const std::optional<std::string>* fields[] = {&classId, &className_, &classAvatar};
  for (size_t i = 0; i < 3; ++i) {
    if (*fields[i]) coder.encodeString(kClassInfoKeys[i], **fields[i]);
  }
}

void SVClassInfo::initWithCoder(rt::KeyedUnarchiver& coder) {
  std::optional<std::string>* fields[] = {&classId, &className_, &classAvatar};
  for (size_t i = 0; i < 3; ++i) {
    *fields[i] = coder.containsValueForKey(kClassInfoKeys[i])
                     ? std::optional<std::string>(coder.decodeString(kClassInfoKeys[i]))
                     : std::nullopt;
  }
}

std::vector<std::shared_ptr<SVClassInfo>> SVClassInfo::getCurrentSchoolClasses() {
  std::vector<std::shared_ptr<SVClassInfo>> classes;
  const std::string userId = UserSession::currentUserId().value_or("");
  const auto schools = SVStoreZoneData().readDataWithId(userId, SVStoreZoneData::kSchoolInfo);
  if (!schools) return classes;
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const long long current = rt::longLongValue(rt::valueForKey(settings, "svSchoolId"));
  for (const auto& object : *schools) {
    auto school = std::dynamic_pointer_cast<SVModelSchool>(object);
    // The cast passes over stored objects of another type. The ids are compared as integers, not
    // as text.
    if (!school || rt::longLongValue(school->schoolId.value_or(nullptr)) != current) continue;
    const rt::Json list = school->classList.value_or(rt::Json::array());
    if (!list.is_array()) return classes;
    for (const auto& entry : list) {
      auto info = std::make_shared<SVClassInfo>();
      info->classId = classInfoText(entry, "classId");
      info->className_ = classInfoText(entry, "className");
      info->classAvatar = classInfoText(entry, "classAvatar");
      classes.push_back(std::move(info));
    }
    // The first matching school ends the search, even when its class list is empty; a later school
    // with the same id is not looked at.
    return classes;
  }
  return classes;
}
