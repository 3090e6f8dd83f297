/*
 * Writes a value into a JSON dictionary only when it is neither null nor equal to a default, which
 * equalToDefault decides. A skipped write touches nothing: an older value under the key stays, and
 * a null receiver stays null.
 */
#include "foundation/helpers/NSMutableDictionaryExtension.h"

#include <string>

#include "platform/runtime/values/JsonValue.h"

namespace {

bool isNumber(const rt::Json& v) { return v.is_number() || v.is_boolean(); }

bool equalToDefault(const rt::Json& value, const rt::Json& defaults) {
  if (value.is_string() && defaults.is_string()) return value == defaults;
  if (isNumber(value) && isNumber(defaults)) {
    // Whole numbers avoid the comparison as doubles, which cannot tell neighbours above 2^53
    // apart.
    if (value.is_number_integer() && defaults.is_number_integer()) {
      return rt::longLongValue(value) == rt::longLongValue(defaults);
    }
    return rt::doubleValue(value) == rt::doubleValue(defaults);
  }
  return false;
}

}  // namespace

void NSMutableDictionaryExtension::setValue(rt::Json& receiver, const rt::Json& value, std::string_view key,
                                            const rt::Json& defaults) {
  if (value.is_null() || equalToDefault(value, defaults)) return;
  if (receiver.is_null()) receiver = rt::Json::object();
  if (!receiver.is_object()) return;
  receiver[std::string(key)] = value;
}
