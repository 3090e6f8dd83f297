#pragma once

// The property the property-list fuzzer checks, shared with the test that
// replays its corpus: reading any bytes as an XML or binary property list
// never crashes; a value read, written as XML and read again, writes the same
// XML once more (nothing is lost or changed by a second round). Answers false
// on a broken property.

#include <string_view>

#include "platform/runtime/storage/PropertyList.h"

namespace plist_fuzz {

inline bool readPropertyList(std::string_view bytes) {
  auto value = rt::PropertyList::fromData(bytes);
  if (!value.ok()) return true;
  auto xml = rt::PropertyList::toXml(*value);
  if (!xml.ok()) return true;
  auto again = rt::PropertyList::fromXml(*xml);
  if (!again.ok()) return false;  // what it wrote it must read
  auto xmlAgain = rt::PropertyList::toXml(*again);
  return xmlAgain.ok() && *xmlAgain == *xml;
}

}  // namespace plist_fuzz
