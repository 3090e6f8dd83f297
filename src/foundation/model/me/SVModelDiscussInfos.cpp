/*
 * Appends list elements created by registered class name, so this code needs no header of the
 * element class.
 */
#include "foundation/model/me/SVModelDiscussInfos.h"

#include "platform/runtime/core/Object.h"

std::shared_ptr<ModelObject> SVModelDiscussInfos::addValueWithDictionary(const rt::Json& dict) {
  auto element =
      std::dynamic_pointer_cast<SVModel>(rt::ClassRegistry::shared().create(kElementClassName));
  // Also reached when the registered class does not derive from SVModel; the list is then left
  // unchanged.
  if (!element) return nullptr;
  element->initWithDictionary(dict);
  items_.push_back(element);
  return element;
}
