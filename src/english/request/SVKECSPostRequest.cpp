/*
 * Collects form fields, files and raw text in a builder, turns them into one POST body and reports
 * the outcome to a weakly held delegate. The add and set calls only store; startPostRequest builds
 * the body, and a single stored file is enough to choose the multipart form over the URL-encoded
 * one. Appended raw text and bytes go only into the URL-encoded form. Both a file that cannot be
 * read and the network's answer end in report, which picks the delegate call. Nothing is cleared
 * after a start, so a second start sends the same content again.
 */
#include "english/request/SVKECSPostRequest.h"

#include <algorithm>
#include <filesystem>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace {

// JSON text of a scalar; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string dumped(const rt::Json& value) { return value.dump(-1, ' ', false, rt::Json::error_handler_t::replace); }

// A text goes in without JSON quotes, while other values take their JSON form: "abc" stays abc, 5
// becomes 5 and null becomes the word null.
std::string textOf(const rt::Json& value) { return value.is_string() ? value.get<std::string>() : dumped(value); }

}  // namespace

// The object has to be owned by a shared_ptr, because startPostRequest calls shared_from_this,
// which throws on an instance made any other way.
std::shared_ptr<SVKECSPostRequest> SVKECSPostRequest::create(std::string hostURL) {
  auto request = std::make_shared<SVKECSPostRequest>();
  request->hostURL_ = std::move(hostURL);
  return request;
}

void SVKECSPostRequest::addPostValue(const rt::Json& value, const std::string& key) {
  if (key.empty()) return;
  postDataArray_.push_back({key, textOf(value)});
}

// The replaced field moves to the end of the form, since it is erased and then appended: setting a
// again in a=1, b=2 gives b first, then a.
void SVKECSPostRequest::setPostValue(const rt::Json& value, const std::string& key) {
  std::erase_if(postDataArray_, [&](const Field& f) { return f.key == key; });
  addPostValue(value, key);
}

void SVKECSPostRequest::addFile(const std::string& path, const std::string& key, std::optional<std::string> fileName,
                                std::optional<std::string> contentType) {
  // Only the path is stored here. The file is read when the body is built, so it must still exist
  // at the start.
  fileDataArray_.push_back({key, fileName.value_or(std::filesystem::path(path).filename().string()),
                            contentType.value_or("application/octet-stream"), std::nullopt, path});
}

void SVKECSPostRequest::setFile(const std::string& path, const std::string& key, std::optional<std::string> fileName,
                                std::optional<std::string> contentType) {
  removeFiles(key);
  addFile(path, key, std::move(fileName), std::move(contentType));
}

void SVKECSPostRequest::addData(std::string data, const std::string& key, std::optional<std::string> fileName,
                                std::optional<std::string> contentType) {
  // The bytes member is set even for empty data, and that is what makes the multipart builder send
  // an empty part instead of reading a path.
  fileDataArray_.push_back(
      {key, fileName.value_or("file"), contentType.value_or("application/octet-stream"), std::move(data), {}});
}

void SVKECSPostRequest::setData(std::string data, const std::string& key, std::optional<std::string> fileName,
                                std::optional<std::string> contentType) {
  removeFiles(key);
  addData(std::move(data), key, std::move(fileName), std::move(contentType));
}

void SVKECSPostRequest::removeFiles(const std::string& key) {
  // Form fields under the same key live in the other list and stay.
  std::erase_if(fileDataArray_, [&](const File& f) { return f.key == key; });
}

void SVKECSPostRequest::setValue(const std::string& /*value*/, const std::string& /*field*/) { jsonContentType_ = true; }

std::string SVKECSPostRequest::encodeURL(const std::string& text) { return SVKECSGetRequest::encodeArgument(text); }

SVKECSPostRequest::Body SVKECSPostRequest::buildURLEncodedPostBody() const {
  Body body;
  // One form field is enough to bring back the form content type, whatever setValue asked for.
  if (postDataArray_.empty() && jsonContentType_) {
    body.contentType = "application/json";
  } else {
    body.contentType = "application/x-www-form-urlencoded; charset=utf-8";
  }
  // The order is fixed: appended text, then the fields, then appended bytes. No separator is put
  // between these three, so text meant to precede fields must bring its own "&".
  body.bytes = bodyString_;
  for (std::size_t i = 0; i < postDataArray_.size(); ++i) {
    body.bytes += encodeURL(postDataArray_[i].key) + "=" + encodeURL(postDataArray_[i].value);
    if (i + 1 < postDataArray_.size()) body.bytes += "&";
  }
  body.bytes += postData_;
  return body;
}

std::optional<SVKECSPostRequest::Body> SVKECSPostRequest::buildMultipartFormDataPostBody() const {
  // A fresh UUID for each build makes it very unlikely that the boundary turns up inside a file's
  // bytes.
  const std::string boundary = kBoundaryPrefix + rt::uuidString();
  Body body;
  body.contentType = "multipart/form-data; charset=utf-8; boundary=" + boundary;
  const std::string between = "\r\n--" + boundary + "\r\n";
  std::string& out = body.bytes;
  out = "--" + boundary + "\r\n";
  for (std::size_t i = 0; i < postDataArray_.size(); ++i) {
    out += "Content-Disposition: form-data; name=\"" + postDataArray_[i].key + "\"\r\n\r\n" + postDataArray_[i].value;
    // The delimiter is written only when another part follows. After the last field that part is
    // the first file; after the last file the closing boundary takes its place.
    if (i + 1 < postDataArray_.size() || !fileDataArray_.empty()) out += between;
  }
  for (std::size_t i = 0; i < fileDataArray_.size(); ++i) {
    const File& file = fileDataArray_[i];
    out += "Content-Disposition: form-data; name=\"" + file.key + "\"; filename=\"" + file.fileName + "\"\r\n";
    out += "Content-Type: " + file.contentType + "\r\n\r\n";
    if (file.bytes) {
      out += *file.bytes;
    } else {
      auto read = rt::Files::readAll(file.path);
      // One unreadable file drops the whole body, so a form with a part left out is never sent.
      if (!read.ok()) return std::nullopt;
      out += read.value();
    }
    if (i + 1 < fileDataArray_.size()) out += between;
  }
  // The two dashes after the boundary mark the end of the form; without them a receiver would go
  // on expecting parts.
  out += "\r\n--" + boundary + "--\r\n";
  return body;
}

std::optional<SVKECSPostRequest::Body> SVKECSPostRequest::buildPostBody() const {
  if (!fileDataArray_.empty()) return buildMultipartFormDataPostBody();
  return buildURLEncodedPostBody();
}

void SVKECSPostRequest::startPostRequest() {
  if (hostURL_.empty()) return;
  // The body is built before the request exists, so later changes to the builder do not touch a
  // request already under way.
  auto body = buildPostBody();
  if (!body) {
    auto self = shared_from_this();
    // The failure is queued, not reported directly, so the delegate hears it after
    // startPostRequest has returned.
    rt::mainQueue()->async([self] {
      self->report(std::nullopt, rt::Status::Error("文件读取失败", 0, "a file of the form cannot be read"));
    });
    return;
  }
  auto request = net::HttpRequest::requestWithURL(hostURL_);
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", body->contentType);
  request->setPostBody(std::move(body->bytes));
  request->setTimeOutSeconds(kTimeOutSeconds);
  auto self = shared_from_this();
  // The captured pointer keeps the builder alive until the callback has run; the delegate is not
  // kept and may be gone by then.
  request->setCompletionBlock([self](net::HttpRequest& r) { self->report(r.responseData(), rt::Status::OK()); });
  request->setFailedBlock([self](net::HttpRequest& r) { self->report(std::nullopt, r.error()); });
  request->startAsynchronous();
}

void SVKECSPostRequest::report(const std::optional<std::string>& data, const rt::Status& error) {
  auto listener = delegate_.lock();
  if (!listener) return;
  // Presence decides, not length: an empty reply body still counts as finished.
  if (data) {
    listener->postRequestFinishSelectorWithData(*data);
  } else {
    listener->postRequestFailedWithError(error);
  }
}

std::string SVKECSPostRequest::jsonStringFromObject(const rt::Json& value) {
  if (value.is_object()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, element] : value.items()) {
      if (!first) out += ",";
      first = false;
      // The key goes through the JSON writer too, so quotes in it are escaped. The blank is added
      // only for text directly inside an object: {"a":["x"],"b":"y"} becomes {"a":["x"],"b": "y"}.
      out += dumped(rt::Json(key)) + ":" + (element.is_string() ? " " : "") + jsonStringFromObject(element);
    }
    return out + "}";
  }
  if (value.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) out += (i ? "," : "") + jsonStringFromObject(value[i]);
    return out + "]";
  }
  return dumped(value);
}
