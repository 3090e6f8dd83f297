/*
 * Converts menu JSON to a tree of entries and back. Building an entry calls createWithArray again
 * for its sub-entries, and toDictionary goes down the same tree through toArray, so nested levels
 * need no code of their own.
 */
#include "chat/publicmenu/SVPublicMenu.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

SVField publicMenuField(const rt::Json& dict, const char* key) {
  // Only an absent key, or a source that is not an object, gives nullopt; a key that is present is
  // taken with whatever value it holds.
  if (!dict.is_object() || !dict.contains(key)) return std::nullopt;
  return dict.at(key);
}

void writePublicMenuField(rt::Json& dict, const char* key, const SVField& value) {
  if (value) dict[key] = *value;
}

}  // namespace

std::shared_ptr<SVPublicMenus> SVPublicMenus::createWithArray(const rt::Json& array) {
  auto list = std::make_shared<SVPublicMenus>();
  list->init();
  if (array.is_array()) {
    list->initWithArray(array);
  } else if (array.is_object()) {
    list->initWithDictionary(array);
  }
  return list;
}

std::shared_ptr<ModelObject> SVPublicMenus::addValueWithDictionary(const rt::Json& dict) {
  return appendElement<SVPublicMenu>(dict);
}

std::shared_ptr<SVPublicMenu> SVPublicMenus::menuAtIndex(size_t index) const {
  return index < count() ? objectAtIndexAs<SVPublicMenu>(index) : nullptr;
}

void SVPublicMenu::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Anything but an array is swapped for an empty one, so an object under "subButton" never
  // reaches createWithArray's dictionary branch, and sub_button is a list even for a leaf entry.
  sub_button = SVPublicMenus::createWithArray(rt::valueForKey(dict, "subButton").is_array()
                                                  ? rt::valueForKey(dict, "subButton")
                                                  : rt::Json::array());
  type = publicMenuField(dict, "type");
  name = publicMenuField(dict, "name");
  url = publicMenuField(dict, "url");
  key = publicMenuField(dict, "key");
  nativeMethod = publicMenuField(dict, "nativeMethod");
}

rt::Json SVPublicMenu::toDictionary() const {
  rt::Json dict = rt::Json::object();
  dict["subButton"] = sub_button ? sub_button->toArray() : rt::Json::array();
  writePublicMenuField(dict, "type", type);
  writePublicMenuField(dict, "name", name);
  writePublicMenuField(dict, "url", url);
  writePublicMenuField(dict, "key", key);
  writePublicMenuField(dict, "nativeMethod", nativeMethod);
  return dict;
}
