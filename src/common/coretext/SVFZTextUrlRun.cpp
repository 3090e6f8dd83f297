#include "common/coretext/SVFZTextUrlRun.h"

#include <algorithm>

#include "foundation/helpers/SVCommonServe.h"
#include "request/core/RequestHosts.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"

namespace {

const rt::Regex& linkRegex() {
  static const rt::Regex regex = rt::Regex::create(SVFZTextUrlRun::kLinkPattern, rt::Regex::CaseInsensitive).value();
  return regex;
}

const rt::Regex& anchorRegex() {
  static const rt::Regex regex = rt::Regex::create(SVFZTextUrlRun::kAnchorPattern, rt::Regex::CaseInsensitive).value();
  return regex;
}

}  // namespace

std::string SVFZTextUrlRun::analyzeText1(const std::string& text, std::vector<SVFZTextUrlRun>& runArray) {
  for (const auto& match : linkRegex().matches(text)) runArray.push_back({match.text(), match.range()});
  return text;
}

bool SVFZTextUrlRun::analyzeText0(const std::string& text, std::vector<SVFZTextUrlRun>& runArray) {
  const auto matches = anchorRegex().matches(text);
  if (matches.empty()) return false;
  rt::Range range{0, 0};
  const std::size_t open = text.find("<a href='");
  if (open != std::string::npos) {
    const std::size_t close = text.find("</a>", open);
    if (close != std::string::npos)
      range = rt::utf8RangeToUtf16(text, {open, close + 4 - open});
  }
  bool found = false;
  for (const auto& match : matches) {
    std::string link = match.text();
    // With a space before the quote the pattern also takes that space alone: no link.
    if (link.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    found = true;
    // An unquoted value runs on into the next attribute: keep the address only.
    if (const auto target = link.find(" target"); target != std::string::npos) link.resize(target);
    runArray.push_back({link, range});
  }
  return found;
}

std::string SVFZTextUrlRun::hostOfLink(std::string_view link) {
  std::string_view rest = link;
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
  rest = rest.substr(0, std::min(rest.size(), rest.find_first_of("/?#")));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  rest = rest.substr(0, std::min(rest.size(), rest.find(':')));
  std::string host(rest);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

bool SVFZTextUrlRun::isOurLink(std::string_view link) {
  const std::string host = hostOfLink(link);
  if (host.empty()) return false;
  if (link.find("://") != std::string_view::npos && RequestHosts::isOwnAddress(link)) return true;
  const auto lastDot = host.rfind('.');
  if (lastDot == std::string::npos || lastDot == 0) return false;
  const auto nameStart = host.rfind('.', lastDot - 1);
  const std::string name = host.substr(nameStart == std::string::npos ? 0 : nameStart + 1,
                                       lastDot - (nameStart == std::string::npos ? 0 : nameStart + 1));
  return std::any_of(std::begin(kOwnNames), std::end(kOwnNames), [&](const char* own) { return name == own; });
}

std::optional<std::string> SVFZTextUrlRun::getLoginJumpUrlStringWithUrl(std::string_view url) {
  return SVCommonServe::getLoginJumpUrlStringWithUrl(url);
}
