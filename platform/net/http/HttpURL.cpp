/*
 * Builds percent-escaped query texts and takes http and https URLs apart. The JSON overloads first
 * turn their object into a parameter list, then share the path of the list overloads. Checking a
 * URL and reading its host both rest on a single libcurl parse, so they accept and refuse the same
 * URLs. Nothing is kept between calls.
 */
#include "platform/net/http/HttpURL.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/net/http/HttpError.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"

namespace net {
namespace {

HttpParams paramsOf(const rt::Json& params) {
  HttpParams out;
  if (!params.is_object()) return out;
  for (const auto& [key, value] : params.items()) out.emplace_back(key, rt::stringValue(value));
  return out;
}

}  // namespace

std::string escapeQueryComponent(std::string_view text) {
  return rt::percentEscape(text, rt::kUrlQueryValueCharacters);
}

std::string queryString(const HttpParams& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    // After one pair the text holds at least "=", so this test works for empty keys too: ("", "")
    // then ("a", "1") gives "=&a=1".
    if (!out.empty()) out += '&';
    out += escapeQueryComponent(key);
    out += '=';
    out += escapeQueryComponent(value);
  }
  return out;
}

std::string queryString(const rt::Json& params) { return queryString(paramsOf(params)); }

std::string appendQuery(std::string_view url, const HttpParams& params) {
  std::string out(url);
  if (params.empty()) return out;
  out += out.find('?') == std::string::npos ? '?' : '&';
  out += queryString(params);
  return out;
}

std::string appendQuery(std::string_view url, const rt::Json& params) { return appendQuery(url, paramsOf(params)); }

namespace {

struct ParsedURL {
  std::string normalised;
  std::string host;
};

// The URL through libcurl's parser once: its normalised form and its host.
rt::Result<ParsedURL> parseURL(std::string_view url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  const std::string text(url);
  // A view need not end in a zero byte, hence the copy in text. With flags 0 libcurl guesses no
  // scheme, so "example.com/a" fails here.
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return httpError(HttpErrorKind::BadURL, "The URL cannot be parsed: " + text);
  }
  auto part = [&](CURLUPart which, std::string& out) {
    char* value = nullptr;
    if (curl_url_get(handle.get(), which, &value, 0) != CURLUE_OK) return false;
    out = value;
    // libcurl allocates the part for the caller, who must release it with curl_free.
    curl_free(value);
    return true;
  };
  std::string scheme;
  if (!part(CURLUPART_SCHEME, scheme)) return httpError(HttpErrorKind::BadURL, "The URL has no scheme: " + text);
  if (scheme != "http" && scheme != "https") {
    return httpError(HttpErrorKind::BadURL, "Only http and https URLs are supported: " + text);
  }
  ParsedURL parsed;
  if (!part(CURLUPART_URL, parsed.normalised)) return httpError(HttpErrorKind::BadURL, "The URL cannot be parsed: " + text);
  part(CURLUPART_HOST, parsed.host);  // none: ""
  return parsed;
}

}  // namespace

rt::Result<std::string> checkURL(std::string_view url) {
  auto parsed = parseURL(url);
  if (!parsed.ok()) return parsed.status();
  return std::move(parsed.value().normalised);
}

std::string hostOfURL(std::string_view url) {
  auto parsed = parseURL(url);
  if (!parsed.ok()) return "";
  std::string out = std::move(parsed.value().host);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace net
