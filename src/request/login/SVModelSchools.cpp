#include "request/login/SVModelSchools.h"

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

#include "platform/runtime/core/Object.h"

const std::vector<FieldKey<SVModelSchool>>& SVModelSchool::keyTable() {
  static const std::vector<FieldKey<SVModelSchool>> keys{
      {"schoolName", &SVModelSchool::schoolName},     {"schoolId", &SVModelSchool::schoolId},
      {"schoolAvatar", &SVModelSchool::schoolAvatar}, {"schoolMaster", &SVModelSchool::schoolMaster},
      {"areaCode", &SVModelSchool::areaCode},         {"phone", &SVModelSchool::phone},
      {"classList", &SVModelSchool::classList},
  };
  return keys;
}

void SVModelSchool::encodeWithCoder(rt::KeyedArchiver& coder) const {
  for (const auto& entry : keyTable()) {
    if (const auto& value = this->*entry.field) coder.encodeJson(entry.key, *value);
  }
}

void SVModelSchool::initWithCoder(rt::KeyedUnarchiver& coder) {
  init();
  for (const auto& entry : keyTable()) {
    rt::Json value = coder.decodeJson(entry.key);
    if (!value.is_null()) this->*entry.field = std::move(value);
  }
}

void SVModelSchools::registerClasses() {
  auto& registry = rt::ClassRegistry::shared();
  registry.registerClass<SVModelSchool>("SVModelSchool");
  registry.registerClass<SVModelSchools>("SVModelSchools");
}
