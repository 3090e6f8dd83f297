#pragma once

// An HttpRequest that posts a form: text fields and file fields in the order
// they were added. Without file fields the body is URL-encoded
// ("application/x-www-form-urlencoded; charset=utf-8", every key and value
// escaped); with a file field (or when multipart is asked for) it is
// multipart/form-data, a file sent from its path (read while sending) or from
// bytes with a file name and content type. A form with fields goes out as POST.
// A file field whose file is missing when the request starts fails it as
// MissingFile with "No file exists at <path>". Main queue, like HttpRequest.

#include <memory>
#include <string>
#include <vector>

#include "platform/net/http/HttpRequest.h"

namespace net {

class FormDataRequest : public HttpRequest {
 public:
  enum class PostFormat { UrlEncoded, Multipart };

  explicit FormDataRequest(std::string url);
  static std::shared_ptr<FormDataRequest> requestWithURL(std::string url);

  // Adds a field; an earlier field of the same key stays.
  void addPostValue(std::string key, std::string value);
  // Replaces every earlier text field of the key.
  void setPostValue(const std::string& key, std::string value);
  // A file field read from `path` when sent; the file name defaults to the
  // path's last component and the content type to libcurl's guess by extension.
  void addFile(std::string path, std::string key);
  void addFile(std::string path, std::string fileName, std::string contentType, std::string key);
  // A file field from bytes in memory.
  void addData(std::string bytes, std::string fileName, std::string contentType, std::string key);
  // Replaces every earlier file field of the key.
  void setFile(std::string path, std::string key);
  void setData(std::string bytes, std::string fileName, std::string contentType, std::string key);

  PostFormat postFormat() const { return postFormat_; }
  // Multipart is used whenever there is a file field, whatever this says.
  void setPostFormat(PostFormat format) { postFormat_ = format; }
  const std::vector<HttpBodyPart>& postFields() const { return fields_; }

 protected:
  rt::Result<HttpBody> buildPostBody() override;

 private:
  void removeFields(const std::string& key, bool files);

  std::vector<HttpBodyPart> fields_;
  PostFormat postFormat_ = PostFormat::UrlEncoded;
};

}  // namespace net
