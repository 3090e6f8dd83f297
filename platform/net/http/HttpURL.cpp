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

rt::Result<std::string> checkURL(std::string_view url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  const std::string text(url);
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return httpError(HttpErrorKind::BadURL, "The URL cannot be parsed: " + text);
  }
  char* scheme = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return httpError(HttpErrorKind::BadURL, "The URL has no scheme: " + text);
  }
  const std::string schemeText(scheme);
  curl_free(scheme);
  if (schemeText != "http" && schemeText != "https") {
    return httpError(HttpErrorKind::BadURL, "Only http and https URLs are supported: " + text);
  }
  char* normalised = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_URL, &normalised, 0) != CURLUE_OK) {
    return httpError(HttpErrorKind::BadURL, "The URL cannot be parsed: " + text);
  }
  std::string out(normalised);
  curl_free(normalised);
  return out;
}

std::string hostOfURL(std::string_view url) {
  if (!checkURL(url).ok()) return "";
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  const std::string text(url);
  char* host = nullptr;
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
      curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    return "";
  }
  std::string out(host);
  curl_free(host);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace net
