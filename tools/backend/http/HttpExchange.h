#pragma once

// One HTTP exchange of the back-end stand-in, in our own terms (the server
// library stays inside HttpService): the request as a handler and the request
// log see it, and the reply a handler gives. Plain value types.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpCall {
  struct File {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
  };

  std::string service;  // the HttpService that took it
  std::string method;
  std::string path;     // without the query
  HttpFields query;     // decoded, in order
  HttpFields form;      // URL-encoded or multipart text fields, decoded
  std::vector<File> files;
  HttpFields headers;
  std::string body;     // as received
  std::vector<std::string> matches;  // groups of a pattern route

  // The first value of a key, or nothing.
  std::optional<std::string> queryValue(std::string_view key) const;
  std::optional<std::string> formValue(std::string_view key) const;
  // A form field, else a query field: what a handler takes as "the parameter".
  std::optional<std::string> param(std::string_view key) const;
  std::optional<std::string> header(std::string_view name) const;  // any case
  std::size_t headerCount(std::string_view name) const;
  const File* file(std::string_view name) const;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  HttpFields headers;
  // Sent in chunks without a Content-Length, as a server streaming a body does.
  bool chunked = false;

  static HttpReply json(const rt::Json& value, int status = 200);
  static HttpReply bytes(std::string body, std::string contentType, int status = 200);
  static HttpReply empty(int status);
};

// "k=v&k2=v2" (a query or a URL-encoded form) as decoded fields: "+" is a space.
HttpFields decodeFormText(std::string_view text);

}  // namespace backend
