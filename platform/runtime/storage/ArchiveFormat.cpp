/*
 * Converts between Json values and the form an archive can hold as text. escape() and unescape()
 * walk arrays and objects recursively and build new values, and dataValue() and bytesOf() handle
 * the binary leaves for them.
 */
#include "platform/runtime/storage/ArchiveFormat.h"

#include "platform/runtime/crypto/Base64.h"

namespace rt {

Json ArchiveFormat::dataValue(std::string_view bytes) { return Json{{kDataKey, base64Encode(bytes)}}; }

// Accepts an object whose single member is kDataKey with a string value; anything else is nullopt,
// which lets unescape() treat it as an ordinary object.
std::optional<std::string> ArchiveFormat::bytesOf(const Json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto it = value.find(kDataKey);
  if (it == value.end() || !it->is_string()) return std::nullopt;
  return base64Decode(it->get_ref<const std::string&>());
}

Json ArchiveFormat::escape(const Json& value) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    return dataValue(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& element : value) out.push_back(escape(element));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string& key = it.key();
      // {"$data":"x"} from a caller becomes {"$$data":"x"}, so it cannot be mistaken for bytes
      // when read back.
      out[key.empty() || key[0] != '$' ? key : "$" + key] = escape(it.value());
    }
    return out;
  }
  return value;
}

Json ArchiveFormat::unescape(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& element : value) out.push_back(unescape(element));
    return out;
  }
  if (value.is_object()) {
    // Tested on the keys as archived, before any "$" is taken off: "$$data" does not match here
    // and comes back as "$data" below.
    if (std::optional<std::string> bytes = bytesOf(value)) {
      return Json::binary(Json::binary_t::container_type(bytes->begin(), bytes->end()));
    }
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string& key = it.key();
      out[key.empty() || key[0] != '$' ? key : key.substr(1)] = unescape(it.value());
    }
    return out;
  }
  return value;
}

}  // namespace rt
