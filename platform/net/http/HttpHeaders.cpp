/*
 * Keeps the fields in a vector and searches it in order with one comparison that ignores case,
 * which preserves both order and repeats.
 */
#include "platform/net/http/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace net {

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) {
  // Through set(), so of two initial fields with the same name the later value wins.
  for (const auto& [name, value] : fields) set(name, value);
}

bool HttpHeaders::sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter: std::tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

void HttpHeaders::set(std::string_view name, std::string value) {
  auto first = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return sameName(f.first, name); });
  if (first == fields_.end()) {
    fields_.emplace_back(std::string(name), std::move(value));
    return;
  }
  // The new spelling is taken as well. Setting "accept" on Accept, Host, ACCEPT leaves accept,
  // Host: the first is overwritten in place and the later match erased.
  first->first = std::string(name);
  first->second = std::move(value);
  fields_.erase(std::remove_if(first + 1, fields_.end(), [&](const Field& f) { return sameName(f.first, name); }),
                fields_.end());
}

void HttpHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::remove(std::string_view name) {
  std::erase_if(fields_, [&](const Field& f) { return sameName(f.first, name); });
}

bool HttpHeaders::has(std::string_view name) const { return get(name).has_value(); }

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
  for (const auto& [n, v] : fields_) {
    if (sameName(n, name)) return v;
  }
  return std::nullopt;
}

}  // namespace net
