#pragma once

// URLRequest: what a web view is asked to load: an address, a method, header
// fields in the order they were set, a body and a time-out. A plain value;
// any thread.

#include <string>
#include <utility>
#include <vector>

namespace ui {

struct URLRequest {
  std::string url;
  std::string httpMethod = "GET";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutInterval = 60;

  static URLRequest requestWithURL(std::string url) {
    URLRequest r;
    r.url = std::move(url);
    return r;
  }
  // Sets (replacing) a header field.
  void setValue(const std::string& value, const std::string& field);
  // The value of a header field, or "" (field names compare case-blind).
  std::string valueForHTTPHeaderField(const std::string& field) const;

  bool operator==(const URLRequest&) const = default;
};

}  // namespace ui
