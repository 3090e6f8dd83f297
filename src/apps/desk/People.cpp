/*
 * Converts a desk entry to a JSON object and back by walking two tables that pair a key with a
 * member pointer, one for texts and one for numbers. Both directions use the same tables, so a new
 * field needs one row there; without it the field is neither written nor read.
 */
#include "apps/desk/People.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

// The text and number fields, by key.
struct TextKey {
  const char* key;
  std::string People::*field;
};
struct NumberKey {
  const char* key;
  int People::*field;
};

constexpr TextKey kTextKeys[] = {
    {"appName", &People::appName}, {"normalImage", &People::normalImage}, {"pushImage", &People::pushImage},
    {"indicate", &People::indicate}, {"appId", &People::appId}, {"icon", &People::icon},
    {"type", &People::type}, {"url", &People::url}, {"intro", &People::intro},
};
constexpr NumberKey kNumberKeys[] = {
    {"AppFrom", &People::AppFrom}, {"usable", &People::usable}, {"indexNum", &People::indexNum},
    {"status", &People::status},
};

}  // namespace

rt::Json People::toDictionary() const {
  rt::Json dict = rt::Json::object();
  for (const auto& [key, field] : kTextKeys) dict[key] = this->*field;
  for (const auto& [key, field] : kNumberKeys) dict[key] = this->*field;
  return dict;
}

std::shared_ptr<People> People::fromDictionary(const rt::Json& dict) {
  auto people = create();
  // Anything but an object gives a blank entry rather than null, so a caller may dereference the
  // result unchecked.
  if (!dict.is_object()) return people;
  for (const auto& [key, field] : kTextKeys) {
    if (dict.contains(key)) people.get()->*field = rt::stringValue(dict[key]);
  }
  for (const auto& [key, field] : kNumberKeys) {
    if (dict.contains(key)) people.get()->*field = rt::intValue(dict[key]);
  }
  return people;
}
