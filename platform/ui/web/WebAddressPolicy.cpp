#include "platform/ui/web/WebAddressPolicy.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/text/PercentEscape.h"

namespace ui {
namespace {

// What stays as it is in the path of a bundled page's address: the
// unreserved characters, "/" and the delimiters a path may hold.
constexpr std::string_view kBundledPathCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/!$&'()*+,;=:@";

bool isSchemeLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isSchemeDigit(char c) { return c >= '0' && c <= '9'; }

// The engine's address parser drops tabs and line breaks wherever they stand
// ("java\tscript:" opens as javascript:), so an address holding any control
// character is read as nothing at all.
bool addressHasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string addressLowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return out;
}

}  // namespace

std::optional<std::string> WebAddressPolicy::schemeOf(std::string_view address) {
  if (address.empty() || !isSchemeLetter(address.front())) return std::nullopt;
  for (std::size_t i = 1; i < address.size(); ++i) {
    const char c = address[i];
    if (c == ':') return addressLowered(address.substr(0, i));
    if (!isSchemeLetter(c) && !isSchemeDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::nullopt;
}

bool WebAddressPolicy::isWebAddress(std::string_view address) {
  if (addressHasControl(address)) return false;
  const auto scheme = schemeOf(address);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return false;
  std::string_view rest = address.substr(scheme->size() + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  // The host stands after any user information and before any port.
  const auto at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

std::optional<std::string> WebAddressPolicy::allowBundledPage(std::string_view name) {
  const auto found = rt::Bundle::main().pathForResource(name);
  if (!found) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(*found, error);
  if (error) return std::nullopt;
  const std::string path = absolute.lexically_normal().string();
  if (addressHasControl(path)) return std::nullopt;
  if (std::find(bundledPaths_.begin(), bundledPaths_.end(), path) == bundledPaths_.end())
    bundledPaths_.push_back(path);
  return "file://" + rt::percentEscape(path, kBundledPathCharacters);
}

bool WebAddressPolicy::allows(std::string_view address) const {
  if (addressHasControl(address)) return false;
  if (isWebAddress(address)) return true;
  if (addressLowered(address) == "about:blank") return true;
  return isAllowedBundledPage(address);
}

bool WebAddressPolicy::isAllowedBundledPage(std::string_view address) const {
  if (bundledPaths_.empty()) return false;
  const auto scheme = schemeOf(address);
  if (!scheme || *scheme != "file") return false;
  std::string_view rest = address.substr(scheme->size() + 1);
  // "///": no host, a path of this machine.
  if (!rest.starts_with("///")) return false;
  rest.remove_prefix(2);
  const std::string_view path = rest.substr(0, rest.find('#'));
  if (path.find('?') != std::string_view::npos) return false;
  // The path must be the page's own, byte for byte once unescaped: one that
  // climbs out by "..", escaped or not, or names another file is refused.
  const auto unescaped = rt::percentUnescape(path);
  if (!unescaped || addressHasControl(*unescaped)) return false;
  return std::find(bundledPaths_.begin(), bundledPaths_.end(), *unescaped) != bundledPaths_.end();
}

}  // namespace ui
