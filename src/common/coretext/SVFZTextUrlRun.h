#pragma once

// SVFZTextUrlRun: the links of a friend-zone text. analyzeText1 finds plain
// addresses (with an http, https or ftp scheme, or beginning with "www."),
// analyzeText0 the values of HTML anchors' href attributes (a lookbehind
// pattern, ICU's regex). Ranges are UTF-16 units of the text.
//
// isOurLink decides by the link's host: own when it is one of the client's
// configured hosts (RequestHosts) or its name before the top-level domain is
// one of the maker's (kOwnNames), so an own word in a path, a query, a user
// name or a sub-domain of another site does not count.
// The recognisers skip the regex engine for a text that cannot hold a match
// (no "://" or "www", no "<a href"), and the configured hosts are worked out
// once per configuration, not per link.
// Own links open through the login jump (getLoginJumpUrlStringWithUrl), which
// carries the user's tokens. Static; thread-safe.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/coretext/SVFZTextBaseUrlRun.h"

// The recognisers; a run has the fields of its base and none of its own.
class SVFZTextUrlRun : public SVFZTextBaseUrlRun {
 public:
  SVFZTextUrlRun() = default;
  SVFZTextUrlRun(std::string link, rt::Range where) : SVFZTextBaseUrlRun{std::move(link), std::nullopt, where} {}

  static constexpr const char* kLinkPattern =
      R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|)"
      R"((www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";
  static constexpr const char* kAnchorPattern = R"((?<=<a href ?= ?"?)[^">]+?(?="|>))";
  static constexpr const char* kOwnNames[] = {"selvar", "kelpa", "kelpanet"};

  // Appends one entry per plain address; returns the text unchanged.
  static std::string analyzeText1(const std::string& text, std::vector<SVFZTextUrlRun>& runArray);
  // Appends one entry per anchor, all with the range from the first "<a href='"
  // to the end of the first "</a>" after it (empty at 0 without one); blank
  // values are no links. True when any anchor was found.
  static bool analyzeText0(const std::string& text, std::vector<SVFZTextUrlRun>& runArray);

  // The link's host, lower case ("" when it has none).
  static std::string hostOfLink(std::string_view link);
  static bool isOurLink(std::string_view link);
  // The address that opens `url` signed in, or nothing without a session.
  static std::optional<std::string> getLoginJumpUrlStringWithUrl(std::string_view url);
  static bool forcedUpdates(std::string_view text) { return text.find('?') != std::string_view::npos; }
};
