#pragma once

// SVKECSGetRequest: the plain GET helper that much of the client uses outside
// the data controllers. One URL at a time: asynchronously (to a weak delegate
// with the helper's tag, and to a pair of callbacks when given) or
// synchronously (the body, blocking the caller). Any HTTP status counts as a
// reply: a 404 or 500 page reaches the delegate and the success callback like
// any body; only a connection error is a failure. Nothing is retried.
//
// The URL is escaped once with encodingURLString before it is sent, so a
// value the caller escaped beforehand is escaped again; callers escape a
// query value with encodeArgument and leave the rest of the URL plain.
//
// Made with std::make_shared; a running request keeps its helper alive until
// its end is reported. Asynchronous use from the main thread (results come
// there); getDataBySYNCWithURLString on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Status.h"
#include "request/get/SVCSGetRequestASYNCDelegate.h"

namespace net {
class HttpRequest;
}

class SVKECSGetRequest : public std::enable_shared_from_this<SVKECSGetRequest> {
 public:
  using SuccessBlock = std::function<void(const std::string& data)>;
  using FailedBlock = std::function<void(const rt::Status& error)>;

  static constexpr double kSyncTimeOutSeconds = 30;

  static std::shared_ptr<SVKECSGetRequest> create() { return std::make_shared<SVKECSGetRequest>(); }

  // Starts the GET and returns at once; a new start replaces the buffer.
  void startRequestByASYNCWithURLString(const std::string& url);
  void requestByASYNCWithURLString(const std::string& url, SuccessBlock success, FailedBlock failed);
  // The body of any reply, or nothing when no reply came (30 s time-out).
  static std::optional<std::string> getDataBySYNCWithURLString(const std::string& url);

  // A whole URL: escapes what may not stand in a URL (space, "%", non-ASCII,
  // quotes, brackets...) and keeps the URL syntax ("&", "=", "?", "/", ":").
  static std::string encodingURLString(const std::string& text);
  // One query value: also escapes the 30 reserved characters (":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`").
  static std::string encodeArgument(const std::string& text);

  void setDelegate(std::weak_ptr<SVCSGetRequestASYNCDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<SVCSGetRequestASYNCDelegate> delegate() const { return delegate_.lock(); }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  std::int64_t contentSize() const { return contentSize_; }
  float currentProgress() const { return currentProgress_; }
  const std::string& suggestedFilename() const { return suggestedFilename_; }
  const std::string& textEncodingName() const { return textEncodingName_; }
  const std::string& receivedData() const { return receivedData_; }

 private:
  void finished(net::HttpRequest& request);
  void failed(net::HttpRequest& request);

  std::string receivedData_;
  SuccessBlock success_;
  FailedBlock failure_;
  int tag_ = 0;
  std::string textEncodingName_;
  std::string suggestedFilename_;
  float currentProgress_ = 0;
  std::weak_ptr<SVCSGetRequestASYNCDelegate> delegate_;
  std::int64_t contentSize_ = 0;
  std::shared_ptr<net::HttpRequest> running_;
};
