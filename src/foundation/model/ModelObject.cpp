/*
 * Turns an object into dictionary, text or archive form, and holds the per-key read and write
 * rules that models share. Since toDictionary is virtual, description and toDictionaryWithBlock
 * give a subclass's own dictionary where it has one. The archive path looks for a shared owner
 * through weak_from_this, and handles an object without one separately.
 */
#include "foundation/model/ModelObject.h"

#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/values/JsonValue.h"

rt::Json ModelObject::toDictionary() const {
  // Archived under the object's class name, as the archive reader expects.
  // An object owned elsewhere (on the stack) is archived through a
  // non-owning pointer.
  std::shared_ptr<const rt::Codable> self =
      std::static_pointer_cast<const rt::Codable>(weak_from_this().lock());
  // The empty deleter stops this pointer from freeing the object, so it must not be kept beyond
  // the call.
  if (!self) self = std::shared_ptr<const rt::Codable>(this, [](const rt::Codable*) {});
  std::string archive = rt::KeyedArchiver::archivedData(self, className());
  rt::Json dict = rt::Json::object();
  dict["object"] = archive;
  return dict;
}

void ModelObject::toDictionaryWithBlock(std::function<void(rt::Json)> block) const {
  if (!block) return;
  auto self = std::static_pointer_cast<const ModelObject>(weak_from_this().lock());
  if (!self) {
    // Nothing keeps this object alive until later: write it now.
    rt::globalQueue()->async([dict = toDictionary(), block = std::move(block)] { block(dict); });
    return;
  }
  // The captured pointer holds the object until the queue runs; the dictionary is built there, not
  // here, so it shows the fields as they are then.
  rt::globalQueue()->async([self, block = std::move(block)] { block(self->toDictionary()); });
}

std::shared_ptr<ModelObject> ModelObject::objectWithArchiveDictionary(const rt::Json& dict) {
  const rt::Json& text = rt::valueForKey(dict, "object");
  const rt::Json& name = rt::valueForKey(dict, "__className");
  if (!text.is_string() || !name.is_string()) return nullptr;
  // An unregistered name is turned away before the unarchiver is asked to create it.
  if (!rt::ClassRegistry::shared().isRegistered(name.get<std::string>())) return nullptr;
  auto decoded = std::dynamic_pointer_cast<ModelObject>(rt::KeyedUnarchiver::unarchiveObjectWithData(
      text.get<std::string>(), name.get<std::string>()));
  // The decoded object must report the very class name asked for; a subclass or another model
  // gives nothing.
  if (!decoded || decoded->className() != name.get<std::string>()) return nullptr;
  return decoded;
}

std::string ModelObject::description() const { return rt::toJsonText(toDictionary()); }

bool ModelObject::hasValue(const rt::Json& dict, std::string_view key) {
  return dict.is_object() && dict.find(key) != dict.end();
}

// An absent key leaves the field's old value, so a caller that reuses an object unsets its fields
// first.
void ModelObject::readField(const rt::Json& dict, std::string_view key, SVField& field) {
  if (!dict.is_object()) return;
  auto it = dict.find(key);
  if (it != dict.end()) field = *it;
}

void ModelObject::writeField(rt::Json& dict, std::string_view key, const SVField& field) {
  if (field) {
    // A null target becomes an object only when there is something to write; an unset field leaves
    // it null.
    if (dict.is_null()) dict = rt::Json::object();
    // Searched without making a text of the key; a new key is appended.
    auto& object = dict.get_ref<rt::Json::object_t&>();
    auto it = object.find(key);
    if (it != object.end()) {
      it->second = *field;
    } else {
      object.emplace_back(std::string(key), *field);
    }
  } else if (dict.is_object()) {
    auto& object = dict.get_ref<rt::Json::object_t&>();
    auto it = object.find(key);
    if (it != object.end()) object.erase(it);
  }
}
