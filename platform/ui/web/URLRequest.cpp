/*
 * Sets and looks up header fields by a linear search that ignores case, keeping the fields in the
 * order they were first set.
 */
#include "platform/ui/web/URLRequest.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

bool sameField(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 0x7f can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void URLRequest::setValue(const std::string& value, const std::string& field) {
  for (auto& [name, v] : headers) {
    if (sameField(name, field)) {
      // The first spelling and position stay: setting "accept" after "Accept" changes only the
      // value.
      v = value;
      return;
    }
  }
  headers.emplace_back(field, value);
}

std::string URLRequest::valueForHTTPHeaderField(const std::string& field) const {
  for (const auto& [name, v] : headers)
    if (sameField(name, field)) return v;
  return {};
}

}  // namespace ui
