/*
 * Finds links in text and decides whether a link leads to one of the app's own hosts. Both analyze
 * functions run a cheap substring test before the regex and append to the caller's array without
 * clearing it. The ownership check reduces a link to its host, compares it with the configured
 * hosts and then with a fixed list of names. The set of configured hosts is the only changing
 * state, and a mutex guards it.
 */
#include "common/coretext/SVFZTextUrlRun.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <set>

#include "foundation/helpers/SVCommonServe.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/core/UntilExit.h"
#include "request/core/RequestHosts.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"

namespace {

// Compiled on first use and then kept, as compiling for every text would cost far more than
// matching.
const rt::Regex& linkRegex() {
  static const rt::Regex regex = rt::Regex::create(SVFZTextUrlRun::kLinkPattern, rt::Regex::CaseInsensitive).value();
  return regex;
}

const rt::Regex& anchorRegex() {
  static const rt::Regex regex = rt::Regex::create(SVFZTextUrlRun::kAnchorPattern, rt::Regex::CaseInsensitive).value();
  return regex;
}

// Whether `text` holds `word` (lower-case ASCII) in any letter case.
bool containsIgnoringCase(std::string_view text, std::string_view word) {
  // After this test the loop bound below cannot be passed by a word longer than the text.
  if (word.empty() || text.size() < word.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// Every address match needs "://" or "www", every anchor "<a href": most
// texts have neither and skip the regex engine.
bool mayHoldAddress(std::string_view text) {
  return text.find("://") != std::string_view::npos || containsIgnoringCase(text, "www");
}

bool mayHoldAnchor(std::string_view text) { return containsIgnoringCase(text, "<a href"); }

// The hosts of the configured addresses, worked out again only when the
// configuration changes.
struct KnownHosts {
  std::mutex mutex;  // guards hosts and names
  std::optional<RequestHosts::Hosts> hosts;
  std::set<std::string> names;
};

// Compares the current configuration with the one the names were built from and rebuilds them only
// on a difference. The lookup stays under the same lock, so it cannot meet a half-filled set.
bool isConfiguredHost(const std::string& host) {
  auto& known = rt::untilExit<KnownHosts>();
  const RequestHosts::Hosts now = RequestHosts::current();
  std::lock_guard<std::mutex> guard(known.mutex);
  // Has to cover every field the names below are built from; one left out would keep old hosts in
  // the set after it changes.
  const auto same = [](const RequestHosts::Hosts& a, const RequestHosts::Hosts& b) {
    return a.apiHost == b.apiHost && a.apiPort == b.apiPort && a.graphBaseURL == b.graphBaseURL &&
           a.uploadBaseURL == b.uploadBaseURL && a.avatarBaseURL == b.avatarBaseURL &&
           a.registrationBaseURL == b.registrationBaseURL && a.webHost == b.webHost;
  };
  if (!known.hosts || !same(*known.hosts, now)) {
    known.names.clear();
    // webHost is a bare host, so it gets a scheme to be read by hostOfURL like the others.
    for (const auto& base : {now.apiBaseURL(), now.graphBaseURL, now.avatarBaseURL, now.uploadBaseURL,
                             now.registrationBaseURL, "http://" + now.webHost}) {
      if (auto name = net::hostOfURL(base); !name.empty()) known.names.insert(std::move(name));
    }
    known.hosts = now;
  }
  return known.names.count(host) > 0;
}

}  // namespace

// Returns the text unchanged; the result is in runArray, in the order of the matches and with
// UTF-16 ranges.
std::string SVFZTextUrlRun::analyzeText1(const std::string& text, std::vector<SVFZTextUrlRun>& runArray) {
  if (!mayHoldAddress(text)) return text;
  for (const auto& match : linkRegex().matches(text)) runArray.push_back({match.text(), match.range()});
  return text;
}

// Returns true only if at least one link with visible characters was added; matches of mere white
// space do not count.
bool SVFZTextUrlRun::analyzeText0(const std::string& text, std::vector<SVFZTextUrlRun>& runArray) {
  if (!mayHoldAnchor(text)) return false;
  const auto matches = anchorRegex().matches(text);
  if (matches.empty()) return false;
  rt::Range range{0, 0};
  const std::size_t open = text.find("<a href='");
  if (open != std::string::npos) {
    // The range includes the closing tag, hence the 4. In "Go <a href='x'>y</a>" open is 3 and
    // close 16, which gives start 3 and length 17, counted in bytes until the conversion to
    // UTF-16.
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

// The cuts depend on their order. The path goes first, so an @ inside it is not taken for the end
// of the user part; the user part goes before the port, as it may hold a colon itself.
// "u:p@Host.:80/a@b" gives "host".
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
  // Only links with a scheme are compared with the configured hosts; others go straight to the
  // name test.
  if (link.find("://") != std::string_view::npos) {
    // The configured hosts, compared as RequestHosts::isOwnAddress compares them.
    if (const std::string urlHost = net::hostOfURL(link); !urlHost.empty() && isConfiguredHost(urlHost)) return true;
  }
  const auto lastDot = host.rfind('.');
  // A dot at position 0 leaves no name before it, and lastDot - 1 would wrap around below.
  if (lastDot == std::string::npos || lastDot == 0) return false;
  const auto nameStart = host.rfind('.', lastDot - 1);
  // Takes the label just before the last dot: "a.b.com" gives "b", and so does "b.com", where no
  // earlier dot exists. The host is lower-cased by now, so the entries of kOwnNames match only in
  // lower case.
  const std::string name = host.substr(nameStart == std::string::npos ? 0 : nameStart + 1,
                                       lastDot - (nameStart == std::string::npos ? 0 : nameStart + 1));
  return std::any_of(std::begin(kOwnNames), std::end(kOwnNames), [&](const char* own) { return name == own; });
}

std::optional<std::string> SVFZTextUrlRun::getLoginJumpUrlStringWithUrl(std::string_view url) {
  return SVCommonServe::getLoginJumpUrlStringWithUrl(url);
}
