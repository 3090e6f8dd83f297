#pragma once

// One HTTP request of the client and, once it has run, its reply. The caller
// sets the URL, method, headers, body, time-out, download file and callbacks,
// then starts it (startAsynchronous(), or by adding it to an HttpRequestQueue).
// The transfer runs on the HttpEngine's worker thread (libcurl's multi
// interface); everything the caller sees happens on the main queue:
// requestStarted first, then exactly one of requestFinished (a reply arrived,
// whatever its HTTP status) or requestFailed (error() says why; see
// HttpError.h). Each goes to the delegate, then to the matching block; after
// the last call the blocks are released, so a block may hold the request.
//
// Time-out: the request fails as TimedOut when no byte moves, either way, for
// timeOutSeconds() (30 s unless set): the connect, the wait for the first
// byte of the reply and every pause in it. Deadline: it also fails as
// TimedOut when it has not ended deadlineSeconds() after it started, however
// steadily bytes trickle in (kDefaultDeadlineSeconds, or
// kDefaultDownloadDeadlineSeconds with a download file, unless set; 0: none).
// Both watches are timers on rt::Clock, so tests trip them by advancing the
// manual clock instead of waiting.
//
// Downloads: with a destination path the body of a 2xx reply goes to the
// temporary file (destination + ".temp" unless set) and is moved to the
// destination once complete. With resume allowed an existing temporary file is
// continued with "Range: bytes=<its size>-" (a 206 reply is appended, a 200
// reply starts the file over; a 416 reply deletes it so the next try starts
// over). A reply of another status leaves both files alone and its body stays
// in responseData().
//
// Reading a reply off the main queue: a subclass whose replies need work
// before its owner can use them (parsing) gives a reader (replyReader()),
// which runs on the HTTP worker as the reply arrives, once per finished
// request with its body in memory; replyReading() holds its result when
// requestFinished is called. The reader must not touch main-queue state.
//
// Owned through std::shared_ptr (it must be shared when started); an engine
// or queue keeps a started request alive until its last call has run. Bound
// to the main queue: configure, start, cancel and read it there.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/http/HttpBody.h"
#include "platform/net/http/HttpError.h"
#include "platform/net/http/HttpHeaders.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace rt {
class Timer;
}

namespace net {

// Work on a finished reply's status and body that need not wait for the main
// queue; its result comes back with the reply (HttpRequest::replyReading()).
using HttpReplyReader = std::function<std::any(int statusCode, std::string_view body)>;

class HttpRequestQueue;
class HttpTransfer;
struct HttpOutcome;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Block = std::function<void(HttpRequest&)>;
  // Bytes moved so far and the total expected (0 while unknown). A resumed
  // download counts the bytes it already had.
  using ProgressBlock = std::function<void(HttpRequest&, std::int64_t done, std::int64_t total)>;

  static constexpr double kDefaultTimeOutSeconds = 30;
  static constexpr const char* kDefaultUserAgent = "Kelpa/1.0 (Linux)";

  explicit HttpRequest(std::string url);
  static std::shared_ptr<HttpRequest> requestWithURL(std::string url);
  virtual ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // What is sent.
  const std::string& url() const { return url_; }
  void setURL(std::string url) {
    url_ = std::move(url);
    sentURL_.clear();
  }
  // Sets the URL when it is one the client can send to (checkURL), keeping
  // its checked form for the start; false, and the URL unchanged, otherwise.
  bool setURLIfValid(std::string url);
  // "GET" unless set; a request with a body and the method "GET" is sent as "POST".
  const std::string& requestMethod() const { return requestMethod_; }
  void setRequestMethod(std::string method) { requestMethod_ = std::move(method); }
  // Replaces any header of the same name (so there is one User-Agent).
  void addRequestHeader(std::string_view name, std::string value);
  void setRequestHeaders(HttpHeaders headers) { requestHeaders_ = std::move(headers); }
  const HttpHeaders& requestHeaders() const { return requestHeaders_; }
  // A raw body, sent as it is, with the Content-Type header the caller sets (none otherwise).
  void setPostBody(std::string bytes) { postBody_ = std::move(bytes); }
  void appendPostData(std::string_view bytes) { postBody_.append(bytes); }
  const std::string& postBody() const { return postBody_; }
  double timeOutSeconds() const { return timeOutSeconds_; }
  void setTimeOutSeconds(double seconds) { timeOutSeconds_ = seconds; }
  static constexpr double kDefaultDeadlineSeconds = 300;
  static constexpr double kDefaultDownloadDeadlineSeconds = 1800;
  double deadlineSeconds() const;
  void setDeadlineSeconds(double seconds) { deadlineSeconds_ = seconds; }
  // Cookies are kept and sent only for requests that opt in; they share one
  // in-memory store for the process (cleared by clearSession()).
  bool useCookiePersistence() const { return useCookiePersistence_; }
  void setUseCookiePersistence(bool on) { useCookiePersistence_ = on; }
  static void clearSession();
  // Requests of the process started and not yet reported to their owners
  // (their end is delivered on the main queue). Lets whoever is about to stop
  // the process, or a server, wait for what is in flight.
  static int inFlightCount();
  // Whether redirects are followed (up to 5); on by default.
  bool shouldRedirect() const { return shouldRedirect_; }
  void setShouldRedirect(bool on) { shouldRedirect_ = on; }

  // Downloading to a file.
  const std::string& downloadDestinationPath() const { return downloadDestinationPath_; }
  void setDownloadDestinationPath(std::string path) { downloadDestinationPath_ = std::move(path); }
  // The destination + ".temp" unless set.
  std::string temporaryFileDownloadPath() const;
  void setTemporaryFileDownloadPath(std::string path) { temporaryFileDownloadPath_ = std::move(path); }
  bool allowResumeForFileDownloads() const { return allowResume_; }
  void setAllowResumeForFileDownloads(bool on) { allowResume_ = on; }

  // The most bytes a reply's body may have, in memory (responseData()) and in
  // the download file (resumed bytes included); 0: no limit. A body that is
  // announced or grows past its limit fails the request as TooLarge, and the
  // temporary file, which could never be completed, is deleted.
  static constexpr std::int64_t kDefaultMaxResponseDataBytes = 32LL * 1024 * 1024;
  static constexpr std::int64_t kDefaultMaxDownloadFileBytes = 512LL * 1024 * 1024;
  std::int64_t maxResponseDataBytes() const { return maxResponseDataBytes_; }
  void setMaxResponseDataBytes(std::int64_t bytes) { maxResponseDataBytes_ = bytes; }
  std::int64_t maxDownloadFileBytes() const { return maxDownloadFileBytes_; }
  void setMaxDownloadFileBytes(std::int64_t bytes) { maxDownloadFileBytes_ = bytes; }

  // What the caller keeps with the request; none of it is sent.
  const rt::Json& userInfo() const { return userInfo_; }
  void setUserInfo(rt::Json info) { userInfo_ = std::move(info); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& username() const { return username_; }
  void setUsername(std::string name) { username_ = std::move(name); }

  // Callbacks, all on the main queue.
  void setDelegate(std::weak_ptr<HttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<HttpRequestDelegate> delegate() const { return delegate_.lock(); }
  void setStartedBlock(Block block) { startedBlock_ = std::move(block); }
  void setCompletionBlock(Block block) { completionBlock_ = std::move(block); }
  void setFailedBlock(Block block) { failedBlock_ = std::move(block); }
  void setUploadProgressBlock(ProgressBlock block) { uploadProgressBlock_ = std::move(block); }
  void setDownloadProgressBlock(ProgressBlock block) { downloadProgressBlock_ = std::move(block); }

  // Running.
  void startAsynchronous();
  // Ends the request as a Cancelled failure (reported like any failure) unless
  // it has ended already. Works on a request still waiting in a queue.
  void cancel();
  // Forgets the delegate and the blocks, then cancels: nobody hears of it.
  void clearDelegatesAndCancel();
  bool isExecuting() const { return state_ == State::Running; }
  bool isFinished() const { return state_ == State::Done; }
  bool isCancelled() const { return httpErrorKind(error_) == HttpErrorKind::Cancelled; }

  // The reply (valid once finished).
  int responseStatusCode() const { return responseStatusCode_; }
  const std::string& responseStatusMessage() const { return responseStatusMessage_; }
  const HttpHeaders& responseHeaders() const { return responseHeaders_; }
  // The body, unless it went to the download file.
  const std::string& responseData() const { return responseData_; }
  const std::string& responseString() const { return responseData_; }
  std::int64_t totalBytesRead() const { return totalBytesRead_; }
  std::int64_t totalBytesSent() const { return totalBytesSent_; }
  // What the reply reader made of the reply; empty without a reader, or
  // when the request failed or its body went to the download file.
  const std::any& replyReading() const { return replyReading_; }
  // Ok unless the request failed.
  const rt::Status& error() const { return error_; }
  HttpErrorKind errorKind() const { return httpErrorKind(error_); }

 protected:
  // Lays out the body just before the transfer starts (main queue). The base
  // sends postBody() raw when there is one; a failure fails the request.
  virtual rt::Result<HttpBody> buildPostBody();
  // The reader of this request's reply (see above), asked for as the request
  // starts (main queue); none by default.
  virtual HttpReplyReader replyReader() { return nullptr; }

 private:
  friend class HttpRequestQueue;
  friend class HttpTransfer;

  enum class State { Idle, Waiting, Running, Done };

  // What a queue hears of its requests.
  struct QueueHooks {
    std::function<void(HttpRequest&)> started;
    std::function<void(HttpRequest&)> ended;
  };

  void markWaiting(QueueHooks hooks);
  void start();
  // Ends the request with `error` (ok: finished) and queues the calls.
  void settle(rt::Status error);
  // The transfer's end, on the main queue.
  void transferEnded(HttpOutcome outcome);
  void reportProgress();
  void reportFinalProgress();
  void deliverStarted();
  void deliverEnd();
  void armTimeOut();
  void timedOut();
  void deadlinePassed();
  rt::Status moveDownloadIntoPlace();

  // Configuration.
  std::string url_;
  std::string sentURL_;  // url_ as checkURL gave it; empty when not checked yet
  std::string requestMethod_ = "GET";
  HttpHeaders requestHeaders_;
  std::string postBody_;
  double timeOutSeconds_ = kDefaultTimeOutSeconds;
  double deadlineSeconds_ = -1;  // below 0: the default for the kind of request
  bool useCookiePersistence_ = false;
  bool shouldRedirect_ = true;
  std::string downloadDestinationPath_;
  std::string temporaryFileDownloadPath_;
  bool allowResume_ = false;
  std::int64_t maxResponseDataBytes_ = kDefaultMaxResponseDataBytes;
  std::int64_t maxDownloadFileBytes_ = kDefaultMaxDownloadFileBytes;
  rt::Json userInfo_;
  int tag_ = 0;
  std::string username_;

  std::weak_ptr<HttpRequestDelegate> delegate_;
  Block startedBlock_;
  Block completionBlock_;
  Block failedBlock_;
  ProgressBlock uploadProgressBlock_;
  ProgressBlock downloadProgressBlock_;
  QueueHooks queueHooks_;

  // Running state.
  State state_ = State::Idle;
  bool inFlight_ = false;  // counted in inFlightCount()
  std::weak_ptr<HttpTransfer> transfer_;
  std::shared_ptr<rt::Timer> timeOutTimer_;
  std::shared_ptr<rt::Timer> deadlineTimer_;
  std::int64_t reportedUpload_ = -1;
  std::int64_t reportedDownload_ = -1;
  bool downloadToFile_ = false;

  // Reply.
  int responseStatusCode_ = 0;
  std::string responseStatusMessage_;
  HttpHeaders responseHeaders_;
  std::string responseData_;
  std::any replyReading_;
  std::int64_t totalBytesRead_ = 0;
  std::int64_t totalBytesSent_ = 0;
  rt::Status error_;
};

}  // namespace net
