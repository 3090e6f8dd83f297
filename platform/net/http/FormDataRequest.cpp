/*
 * Collects form fields in one ordered list and lays them out as a body when the request starts.
 * HttpRequest::start() calls buildPostBody(), so a field added after that does not reach the
 * transfer. The isFile flag, not the presence of a path, separates file fields from text fields,
 * since a file may also be given as bytes.
 */
#include "platform/net/http/FormDataRequest.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/net/http/HttpURL.h"

namespace net {

FormDataRequest::FormDataRequest(std::string url) : HttpRequest(std::move(url)) {}

std::shared_ptr<FormDataRequest> FormDataRequest::requestWithURL(std::string url) {
  return std::make_shared<FormDataRequest>(std::move(url));
}

void FormDataRequest::addPostValue(std::string key, std::string value) {
  HttpBodyPart part;
  part.name = std::move(key);
  part.data = std::move(value);
  fields_.push_back(std::move(part));
}

// The new value goes to the end of the list, not to the place of the old one.
void FormDataRequest::setPostValue(const std::string& key, std::string value) {
  removeFields(key, false);
  addPostValue(key, std::move(value));
}

void FormDataRequest::addFile(std::string path, std::string key) {
  // Worked out first, because the next call moves the path away.
  std::string fileName = std::filesystem::path(path).filename().string();
  addFile(std::move(path), std::move(fileName), {}, std::move(key));
}

void FormDataRequest::addFile(std::string path, std::string fileName, std::string contentType, std::string key) {
  HttpBodyPart part;
  part.name = std::move(key);
  part.filePath = std::move(path);
  part.fileName = std::move(fileName);
  part.contentType = std::move(contentType);
  part.isFile = true;
  fields_.push_back(std::move(part));
}

void FormDataRequest::addData(std::string bytes, std::string fileName, std::string contentType, std::string key) {
  HttpBodyPart part;
  part.name = std::move(key);
  part.data = std::move(bytes);
  part.fileName = std::move(fileName);
  part.contentType = contentType.empty() ? "application/octet-stream" : std::move(contentType);
  part.isFile = true;
  fields_.push_back(std::move(part));
}

void FormDataRequest::setFile(std::string path, std::string key) {
  // Removal comes first: it still needs the key, and it must not take out the field about to be
  // added.
  removeFields(key, true);
  addFile(std::move(path), std::move(key));
}

void FormDataRequest::setData(std::string bytes, std::string fileName, std::string contentType, std::string key) {
  removeFields(key, true);
  addData(std::move(bytes), std::move(fileName), std::move(contentType), std::move(key));
}

// Both key and kind must match, so a text field and a file field can share a key without replacing
// each other.
void FormDataRequest::removeFields(const std::string& key, bool files) {
  std::erase_if(fields_, [&](const HttpBodyPart& part) { return part.name == key && part.isFile == files; });
}

rt::Result<HttpBody> FormDataRequest::buildPostBody() {
  // A form without fields falls back to the raw post body, if one was set.
  if (fields_.empty()) return HttpRequest::buildPostBody();
  const bool hasFile = std::any_of(fields_.begin(), fields_.end(), [](const HttpBodyPart& p) { return p.isFile; });
  HttpBody body;
  if (!hasFile && postFormat_ == PostFormat::UrlEncoded) {
    HttpParams params;
    for (const auto& field : fields_) params.emplace_back(field.name, field.data);
    body.kind = HttpBody::Kind::Raw;
    body.bytes = queryString(params);
    body.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    return body;
  }
  for (const auto& field : fields_) {
    if (!field.isFile || field.filePath.empty()) continue;
    std::error_code ec;
    // A directory fails this test too. With the error code overload a failed lookup gives false
    // instead of throwing.
    if (!std::filesystem::is_regular_file(field.filePath, ec)) {
      return httpError(HttpErrorKind::MissingFile, "No file exists at " + field.filePath);
    }
  }
  body.kind = HttpBody::Kind::Multipart;
  // Copied, so postFields() still lists the fields after the start.
  body.parts = fields_;
  return body;
}

}  // namespace net
