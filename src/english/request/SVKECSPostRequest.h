#pragma once

// SVKECSPostRequest: the English module's self-contained POST builder. The
// caller names the host URL, adds form fields, files (bytes or a path read
// when the body is built) or raw text and bytes, and starts it: with files the
// body is multipart ("0xKhTmLbOuNdArY-<UUID>" boundary), otherwise
// URL-encoded with every key and value escaped exactly once (the reserved set
// of the GET helper's argument escaping). Raw text appended without fields is
// sent as it is, as JSON when setValue asked for the JSON content type. Each
// start builds its body afresh. jsonStringFromObject writes valid JSON.
//
// The weak delegate hears the reply body (any HTTP status) or the connection
// error, once, on the main thread. Made with create(); main queue only; a
// running request keeps its builder alive.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/request/SVCSPostRequestDelegate.h"
#include "platform/runtime/core/Json.h"

class SVKECSPostRequest : public std::enable_shared_from_this<SVKECSPostRequest> {
 public:
  static constexpr const char* kBoundaryPrefix = "0xKhTmLbOuNdArY-";
  static constexpr double kTimeOutSeconds = 60;

  // The body as it goes out, with its content type.
  struct Body {
    std::string contentType;
    std::string bytes;
  };

  static std::shared_ptr<SVKECSPostRequest> create(std::string hostURL = {});

  void setHostURL(std::string url) { hostURL_ = std::move(url); }
  const std::string& hostURL() const { return hostURL_; }
  void setDelegate(std::weak_ptr<SVCSPostRequestDelegate> delegate) { delegate_ = std::move(delegate); }

  // A null (empty) key adds nothing; set replaces every field of the key.
  void addPostValue(const rt::Json& value, const std::string& key);
  void setPostValue(const rt::Json& value, const std::string& key);
  // A file by path: no name takes the path's last component; no type is
  // "application/octet-stream".
  void addFile(const std::string& path, const std::string& key, std::optional<std::string> fileName = std::nullopt,
               std::optional<std::string> contentType = std::nullopt);
  void setFile(const std::string& path, const std::string& key, std::optional<std::string> fileName = std::nullopt,
               std::optional<std::string> contentType = std::nullopt);
  // Bytes: no name is "file".
  void addData(std::string data, const std::string& key, std::optional<std::string> fileName = std::nullopt,
               std::optional<std::string> contentType = std::nullopt);
  void setData(std::string data, const std::string& key, std::optional<std::string> fileName = std::nullopt,
               std::optional<std::string> contentType = std::nullopt);
  void appendPostString(const std::string& text) { bodyString_ += text; }
  void appendPostData(const std::string& bytes) { postData_ += bytes; }
  // Asks for the JSON content type for a body of appended text.
  void setValue(const std::string& value, const std::string& field);

  static std::string encodeURL(const std::string& text);
  // The body the next start sends; nothing when a file path cannot be read.
  std::optional<Body> buildPostBody() const;
  // Does nothing without a host URL; a file that cannot be read fails.
  void startPostRequest();

  // JSON text of a value: {"key":5,"name": "text"} (a blank before a text
  // value of an object), texts escaped as JSON requires.
  static std::string jsonStringFromObject(const rt::Json& value);

 private:
  struct Field {
    std::string key;
    std::string value;
  };
  struct File {
    std::string key;
    std::string fileName;
    std::string contentType;
    std::optional<std::string> bytes;  // else read from path
    std::string path;
  };

  Body buildURLEncodedPostBody() const;
  std::optional<Body> buildMultipartFormDataPostBody() const;
  void removeFiles(const std::string& key);
  void report(const std::optional<std::string>& data, const rt::Status& error);

  std::string hostURL_;
  std::weak_ptr<SVCSPostRequestDelegate> delegate_;
  std::string bodyString_;
  std::string postData_;
  bool jsonContentType_ = false;
  std::vector<Field> postDataArray_;
  std::vector<File> fileDataArray_;
};
