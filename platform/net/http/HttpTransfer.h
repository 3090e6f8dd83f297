#pragma once

// One running transfer of an HttpRequest: the libcurl easy handle with the
// request's URL, method, headers and body, and what arrives (status, headers,
// body into memory or into the download file). Made on the main queue by the
// request, then owned and driven by the HttpEngine on its worker thread; its
// libcurl callbacks run there. It keeps the request alive and hands it the
// outcome and progress on the main queue, through deliveries the engine posts
// together, once per turn of its loop. Bytes moving are noted as the time of
// the last activity, which the request's time-out reads when it fires.
// Internal to the HTTP client.

#include <curl/curl.h>

#include <any>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/net/http/HttpBody.h"
#include "platform/net/http/HttpHeaders.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"

namespace net {

class HttpRequest;

struct HttpProgress {
  std::int64_t uploaded = 0;
  std::int64_t uploadTotal = 0;
  std::int64_t downloaded = 0;  // a resumed download counts what the file had
  std::int64_t downloadTotal = 0;
};

// What the engine reports when a transfer ends.
struct HttpOutcome {
  rt::Status error;  // ok when a reply arrived
  int statusCode = 0;
  std::string statusMessage;
  HttpHeaders headers;
  std::string body;          // unless it went to the temporary file
  bool bodyInFile = false;   // the temporary file holds the complete 2xx body
  bool discardFile = false;  // a 416 to a resumed request: the temporary file is stale
  HttpProgress progress;
  std::any reading;  // what the reply reader made of a body in memory
};

class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
 public:
  struct Settings {
    std::string url;
    std::string method;
    HttpHeaders headers;
    HttpBody body;
    bool useCookies = false;
    bool followRedirects = true;
    std::string downloadPath;  // the temporary file; empty: the body stays in memory
    bool resume = false;
    // The most bytes a body may have in memory, and in the file (resumed bytes included).
    std::int64_t maxMemoryBytes = 0;
    std::int64_t maxFileBytes = 0;
    HttpReplyReader readReply;  // none: the body goes to the main queue unread
  };

  // Builds the easy handle. Fails when libcurl refuses the setup.
  static rt::Result<std::shared_ptr<HttpTransfer>> create(Settings settings, std::shared_ptr<HttpRequest> request);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  CURL* handle() const { return easy_; }
  bool usesCookies() const { return settings_.useCookies; }
  HttpProgress progress() const;
  // When bytes last moved, either way (the clock's epoch before any).
  rt::Clock::TimePoint lastActivity() const;
  // Worker thread: the report of progress made since the last one to the
  // request, or nothing when none is due.
  rt::Queue::Work takeProgressReport();
  // Worker thread: the transfer is over with `code`; what hands the outcome,
  // and the request itself, to the request on the main queue.
  rt::Queue::Work ended(CURLcode code);
  // Worker thread: the transfer is dropped by a reset, its outcome never to
  // come; hands over the request it held (nothing when it has none).
  std::shared_ptr<HttpRequest> abandoned() { return std::move(request_); }

  class Key {
    friend class HttpTransfer;
    Key() = default;
  };
  HttpTransfer(Key, Settings settings, std::shared_ptr<HttpRequest> request);

 private:
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);

  rt::Status setUp();
  rt::Status setUpBody();
  // Decides, at the first body byte of the final reply, where the body goes.
  bool openSink();
  rt::Status closeFile();
  // Whether `more` body bytes would pass the limit of where the body goes
  // (`announced`: the reply's Content-Length, before any byte); notes it.
  bool overLimit(std::int64_t more, bool announced);
  void noteActivity(std::int64_t uploaded, std::int64_t uploadTotal, std::int64_t downloaded,
                    std::int64_t downloadTotal);

  const Settings settings_;
  std::shared_ptr<HttpRequest> request_;  // goes to the main queue with the outcome
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  curl_slist* connectTo_ = nullptr;
  curl_mime* mime_ = nullptr;

  // Worker thread only.
  HttpOutcome outcome_;
  bool sinkChosen_ = false;
  bool headersDone_ = false;
  std::FILE* file_ = nullptr;
  std::int64_t resumeOffset_ = 0;  // bytes the temporary file had when resuming
  std::int64_t appendOffset_ = 0;  // resumeOffset_ once the reply continues the file
  bool fileError_ = false;
  bool tooLarge_ = false;
  std::int64_t tooLargeLimit_ = 0;
  std::int64_t bodyBytes_ = 0;  // of the current reply, past what the file had
  char errorText_[CURL_ERROR_SIZE] = {};

  // Read by the main queue.
  std::atomic<std::int64_t> uploaded_{0};
  std::atomic<std::int64_t> uploadTotal_{0};
  std::atomic<std::int64_t> downloaded_{0};
  std::atomic<std::int64_t> downloadTotal_{0};
  std::atomic<bool> progressQueued_{false};
  bool progressMoved_ = false;  // worker thread only
  std::atomic<rt::Clock::Duration::rep> lastActivity_{0};  // since the clock's epoch
};

}  // namespace net
