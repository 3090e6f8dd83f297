#pragma once

// What a request sends as its body, laid out by the request just before the
// transfer starts: nothing, raw bytes with an optional content type, or
// multipart form data whose parts are texts, bytes or files read while sending.
// A plain value type.

#include <string>
#include <vector>

namespace net {

struct HttpBodyPart {
  std::string name;         // the form field name
  std::string data;         // the value, or the bytes of a file part given as data
  std::string filePath;     // a file part read from disk (data unused)
  std::string fileName;     // sent as the part's filename; empty for a text field
  std::string contentType;  // empty: none for a text field, libcurl's guess for a file
  bool isFile = false;
};

struct HttpBody {
  enum class Kind { None, Raw, Multipart };

  Kind kind = Kind::None;
  std::string bytes;        // Raw
  std::string contentType;  // Raw; empty: no Content-Type header unless the request sets one
  std::vector<HttpBodyPart> parts;  // Multipart, in the order they were added
};

}  // namespace net
