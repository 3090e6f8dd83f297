#pragma once

// WebAddressPolicy: which addresses a web view opens. Every web view holds
// one (WebView::addressPolicy) and asks it for each load after its delegate,
// so that an address from data (a server's reply, a peer's message, a post,
// a link in a page) opens only as a web address, whoever hands it over.
//
// Allowed:
//   - http and https addresses (the scheme in any case) with "//" and a
//     host: "https://example.com/a", "HTTPS://EXAMPLE.COM";
//   - "about:blank", the empty page (what an HTML string without a base
//     loads; it shows nothing and runs nothing of its own);
//   - the client's own bundled pages this policy was told by resource name
//     (allowBundledPage): "file://" and the absolute path the bundle gives
//     for that name, with nothing more than a "#fragment".
// Refused: every other file: address (another path, a host, a path that
// leaves the page's by "..", also escaped, a query), javascript:, data:,
// blob:, ftp: and every other scheme, other about: pages, addresses without
// a scheme (relative ones), the empty address, and any address holding a
// control character.
//
// A plain value, copied into each web view; reading it is thread-safe.
// allowBundledPage asks rt::Bundle. Failures are answers (false, nothing).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class WebAddressPolicy {
 public:
  // The scheme of `address` in lower case: the letters, digits, "+", "-"
  // and "." before its first ":", led by a letter. Nothing when the address
  // does not start with one.
  static std::optional<std::string> schemeOf(std::string_view address);
  // Whether `address` is an http or https address with a host.
  static bool isWebAddress(std::string_view address);

  // Lets the bundled page of resource `name` (with its type: "rule.html")
  // open, and answers its address ("file://" and the escaped absolute
  // path). Nothing, and nothing allowed, when the bundle lacks the page.
  std::optional<std::string> allowBundledPage(std::string_view name);

  // Whether a web view may open `address`.
  bool allows(std::string_view address) const;

 private:
  bool isAllowedBundledPage(std::string_view address) const;

  std::vector<std::string> bundledPaths_;  // absolute, lexically normal
};

}  // namespace ui
