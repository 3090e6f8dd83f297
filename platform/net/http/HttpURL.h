#pragma once

// URL helpers of the HTTP client: query texts with every key and value
// percent-escaped (so "&", "=", a space or Chinese text inside a value arrive
// as that value), and the check that a URL is one the client can send to.
// Free functions, thread-safe.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace net {

using HttpParams = std::vector<std::pair<std::string, std::string>>;

// One key or value escaped for a query or a URL-encoded form: letters, digits
// and "-._" stay, every other byte becomes "%XX" (a space is "%20").
std::string escapeQueryComponent(std::string_view text);

// "k1=v1&k2=v2" in the given order, each key and value escaped.
std::string queryString(const HttpParams& params);
// The same from a JSON object, in its order; values are written as texts
// (rt::stringValue: numbers in decimal, null as ""). Anything but an object gives "".
std::string queryString(const rt::Json& params);

// The URL with the query appended after "?" (or "&" when the URL has a query
// already). No parameters: the URL unchanged.
std::string appendQuery(std::string_view url, const HttpParams& params);
std::string appendQuery(std::string_view url, const rt::Json& params);

// The URL as the client will send it (normalised by libcurl's URL parser), or
// a BadURL error when it does not parse or its scheme is not http or https.
rt::Result<std::string> checkURL(std::string_view url);

// The host of an http or https URL, lower-cased by libcurl's parser; "" when
// the URL does not parse or has another scheme.
std::string hostOfURL(std::string_view url);

}  // namespace net
