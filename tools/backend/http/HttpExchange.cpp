/*
 * Looks up fields in a received request, builds the replies handlers return, and decodes
 * URL-encoded text into ordered key and value pairs. Lookups scan the lists from the front, so the
 * first of several equal keys wins. Query, form and file names must match exactly, header names in
 * any case.
 */
#include "tools/backend/http/HttpExchange.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"

namespace backend {
namespace {

std::optional<std::string> firstValue(const HttpFields& fields, std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return std::nullopt;
}

bool sameName(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so a prefix does not match. The casts matter
  // because tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string decodeComponent(std::string_view text) {
  std::string plus(text);
  // Pluses are replaced before unescaping, so an escaped one survives: "a%2Bb+c" becomes "a+b c".
  std::replace(plus.begin(), plus.end(), '+', ' ');
  // A malformed escape is kept as sent, so the log shows what arrived.
  return rt::percentUnescape(plus).value_or(plus);
}

}  // namespace

std::optional<std::string> HttpCall::queryValue(std::string_view key) const { return firstValue(query, key); }

std::optional<std::string> HttpCall::formValue(std::string_view key) const { return firstValue(form, key); }

std::optional<std::string> HttpCall::param(std::string_view key) const {
  // A form field that is present but empty still wins over the query.
  if (auto value = formValue(key)) return value;
  return queryValue(key);
}

std::optional<std::string> HttpCall::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (sameName(k, name)) return v;
  }
  return std::nullopt;
}

std::size_t HttpCall::headerCount(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& field) { return sameName(field.first, name); }));
}

const HttpCall::File* HttpCall::file(std::string_view name) const {
  for (const auto& f : files) {
    // Points into this call's files, so it is valid only while the call lives and the list is
    // unchanged.
    if (f.name == name) return &f;
  }
  return nullptr;
}

HttpReply HttpReply::json(const rt::Json& value, int status) {
  HttpReply reply;
  reply.status = status;
  reply.body = rt::toJsonText(value);
  return reply;
}

HttpReply HttpReply::bytes(std::string body, std::string contentType, int status) {
  HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.contentType = std::move(contentType);
  return reply;
}

HttpReply HttpReply::empty(int status) {
  HttpReply reply;
  reply.status = status;
  reply.contentType = "text/plain";
  return reply;
}

// Splits first and decodes each part afterwards, so an escaped "&" or "=" stays inside its value.
// "a=1&&b&c=x=y" gives a="1", b="" and c="x=y": empty pairs are dropped, and only the first "="
// separates.
HttpFields decodeFormText(std::string_view text) {
  HttpFields fields;
  while (!text.empty()) {
    const auto end = text.find('&');
    const std::string_view pair = text.substr(0, end);
    if (!pair.empty()) {
      const auto equals = pair.find('=');
      fields.emplace_back(decodeComponent(pair.substr(0, equals)),
                          equals == std::string_view::npos ? std::string() : decodeComponent(pair.substr(equals + 1)));
    }
    // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return fields;
}

}  // namespace backend
