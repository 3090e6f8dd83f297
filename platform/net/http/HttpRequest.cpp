/*
 * Takes one request from idle, or waiting in a queue, through running to done. start() lays out
 * the body, creates a transfer and hands it to the engine, which reports back on the main queue. A
 * reply, a failure, a time-out and a cancellation all end in settle(), which acts once and posts
 * deliverEnd(), so the end callbacks never run inside the call that caused them. The request
 * refers to its transfer weakly.
 */
#include "platform/net/http/HttpRequest.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/net/http/HttpEngine.h"
#include "platform/net/http/HttpTransfer.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Shutdown.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"

namespace net {

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)) {}

// Keeps the result of the check in sentURL_, so start() need not check again. On failure both URLs
// stay as they were.
bool HttpRequest::setURLIfValid(std::string url) {
  auto checked = checkURL(url);
  if (!checked.ok()) return false;
  url_ = std::move(url);
  sentURL_ = std::move(checked.value());
  return true;
}

std::shared_ptr<HttpRequest> HttpRequest::requestWithURL(std::string url) {
  return std::make_shared<HttpRequest>(std::move(url));
}

namespace {
// Requests started and not yet through deliverEnd(); inFlight_ makes each count once.
std::atomic<int> requestsInFlight{0};
}  // namespace

HttpRequest::~HttpRequest() {
  if (timeOutTimer_) timeOutTimer_->invalidate();
  if (deadlineTimer_) deadlineTimer_->invalidate();
  if (inFlight_) --requestsInFlight;  // its end was never delivered
}

int HttpRequest::inFlightCount() { return requestsInFlight.load(); }

void HttpRequest::clearSession() { HttpEngine::shared().clearCookies(); }

void HttpRequest::addRequestHeader(std::string_view name, std::string value) {
  requestHeaders_.set(name, std::move(value));
}

std::string HttpRequest::temporaryFileDownloadPath() const {
  // A path set explicitly wins. Otherwise a destination of /tmp/a.zip gives /tmp/a.zip.temp, in
  // the same directory, so the final rename stays within one file system.
  if (!temporaryFileDownloadPath_.empty() || downloadDestinationPath_.empty()) return temporaryFileDownloadPath_;
  return downloadDestinationPath_ + ".temp";
}

rt::Result<HttpBody> HttpRequest::buildPostBody() {
  HttpBody body;
  if (!postBody_.empty()) {
    body.kind = HttpBody::Kind::Raw;
    body.bytes = postBody_;
  }
  return body;
}

void HttpRequest::startAsynchronous() {
  rt::mainQueue()->assertCurrent("HttpRequest::startAsynchronous");
  if (state_ != State::Idle) {
    rt::Log::warn("HTTP request to {} started twice; ignored", url_);
    return;
  }
  start();
}

// Leaving Idle makes startAsynchronous() refuse the request while a queue holds it.
void HttpRequest::markWaiting(QueueHooks hooks) {
  queueHooks_ = std::move(hooks);
  state_ = State::Waiting;
}

void HttpRequest::start() {
  // The timers and the end delivery need shared ownership. Without it the request stops here, with
  // its state unchanged and no callback.
  auto self = weak_from_this().lock();
  if (!self) {
    rt::Log::error("HTTP request to {} is not owned by a shared_ptr; not started", url_);
    return;
  }
  state_ = State::Running;
  if (!inFlight_) {
    inFlight_ = true;
    ++requestsInFlight;
  }
  // A process that ends in order takes the replies still coming first.
  static const bool waitedForAtExit = [] {
    // Inside the static's initializer, so it is registered once per process however many requests
    // start.
    rt::Shutdown::addWorkInFlight([] { return inFlightCount() > 0; });
    return true;
  }();
  (void)waitedForAtExit;
  // Posted before anything below can fail, so the started callbacks come ahead of the end ones
  // even when settle() is called in this function.
  rt::mainQueue()->async([weak = weak_from_this()] {
    if (auto request = weak.lock()) request->deliverStarted();
  });

  auto url = sentURL_.empty() ? checkURL(url_) : rt::Result<std::string>(sentURL_);
  if (!url.ok()) return settle(url.status());
  auto body = buildPostBody();
  if (!body.ok()) return settle(body.status());

  HttpTransfer::Settings settings;
  settings.url = std::move(url.value());
  settings.method = requestMethod_;
  settings.headers = requestHeaders_;
  settings.body = std::move(body.value());
  settings.useCookies = useCookiePersistence_;
  settings.followRedirects = shouldRedirect_;
  settings.maxMemoryBytes = maxResponseDataBytes_;
  settings.maxFileBytes = maxDownloadFileBytes_;
  settings.readReply = replyReader();
  downloadToFile_ = !downloadDestinationPath_.empty();
  if (downloadToFile_) {
    settings.downloadPath = temporaryFileDownloadPath();
    settings.resume = allowResume_;
  }

  // If creating the transfer fails, settle() stops these timers again.
  armTimeOut();
  auto transfer = HttpTransfer::create(std::move(settings), self);
  if (!transfer.ok()) return settle(transfer.status());
  // Noted before the next line moves the pointer to the engine.
  transfer_ = transfer.value();
  HttpEngine::shared().start(std::move(transfer.value()));
}

double HttpRequest::deadlineSeconds() const {
  // A negative setting means none was chosen, and the default then depends on whether the reply
  // goes to a file. Zero is kept and turns the deadline off.
  if (deadlineSeconds_ >= 0) return deadlineSeconds_;
  return downloadDestinationPath_.empty() ? kDefaultDeadlineSeconds : kDefaultDownloadDeadlineSeconds;
}

// Sets two separate watches: the deadline limits the whole run and is not extended, while the
// time-out limits silence and moves on with the data. The timers call through weak references, so
// they do not keep the request alive.
void HttpRequest::armTimeOut() {
  if (deadlineTimer_) deadlineTimer_->invalidate();
  deadlineTimer_.reset();
  if (const double deadline = deadlineSeconds(); deadline > 0) {
    deadlineTimer_ = rt::Timer::create(rt::seconds(deadline), false, rt::mainQueue(),
                                       rt::weakCallback(weak_from_this(), &HttpRequest::deadlinePassed));
  }
  if (timeOutSeconds_ <= 0) return;
  timeOutTimer_ = rt::Timer::create(rt::seconds(timeOutSeconds_), false, rt::mainQueue(),
                                    rt::weakCallback(weak_from_this(), &HttpRequest::timedOut));
}

void HttpRequest::deadlinePassed() {
  if (state_ != State::Running) return;
  settle(httpError(HttpErrorKind::TimedOut, "The request did not complete within " +
                                                std::to_string(deadlineSeconds()) + " seconds: " + url_));
}

void HttpRequest::timedOut() {
  if (state_ != State::Running) return;
  // Bytes moved since the watch began (the worker notes when, and leaves
  // the timer alone): the watch runs on from the last of them.
  if (auto transfer = transfer_.lock()) {
    // With a time-out of 10 seconds and the last byte at 7, the timer fires at 10, finds the
    // request due at 17 and is set again for the 7 seconds left.
    const auto due = transfer->lastActivity() + rt::seconds(timeOutSeconds_);
    const auto now = rt::Clock::shared().now();
    if (due > now) {
      timeOutTimer_ = rt::Timer::create(due - now, false, rt::mainQueue(),
                                        rt::weakCallback(weak_from_this(), &HttpRequest::timedOut));
      return;
    }
  }
  settle(httpError(HttpErrorKind::TimedOut, "The request timed out after " + std::to_string(timeOutSeconds_) +
                                                " seconds without data: " + url_));
}

// Also ends a request that was never started, which then gets its failure callbacks like any
// other.
void HttpRequest::cancel() {
  rt::mainQueue()->assertCurrent("HttpRequest::cancel");
  if (state_ == State::Done) return;
  settle(httpError(HttpErrorKind::Cancelled, "The request was cancelled: " + url_));
}

void HttpRequest::clearDelegatesAndCancel() {
  // Cleared before the cancellation, so its delivery finds no delegate or block. The queue hooks
  // stay, so a queue still learns of the end. A request already done but not yet delivered is
  // silenced too.
  delegate_.reset();
  startedBlock_ = nullptr;
  completionBlock_ = nullptr;
  failedBlock_ = nullptr;
  uploadProgressBlock_ = nullptr;
  downloadProgressBlock_ = nullptr;
  cancel();
}

void HttpRequest::settle(rt::Status error) {
  // The first ending wins; a later one changes neither the state nor the error.
  if (state_ == State::Done) return;
  state_ = State::Done;
  error_ = std::move(error);
  if (timeOutTimer_) timeOutTimer_->invalidate();
  if (deadlineTimer_) deadlineTimer_->invalidate();
  if (auto transfer = transfer_.lock()) HttpEngine::shared().abort(std::move(transfer));
  transfer_.reset();
  // The posted work holds the request strongly, so it lives until its end is delivered even if the
  // caller has let go.
  rt::mainQueue()->async([self = shared_from_this()] { self->deliverEnd(); });
}

void HttpRequest::transferEnded(HttpOutcome outcome) {
  if (state_ != State::Running) return;  // cancelled or timed out meanwhile
  // Stored before the error is looked at, so a failed request still shows what the outcome
  // carried.
  responseStatusCode_ = outcome.statusCode;
  responseStatusMessage_ = std::move(outcome.statusMessage);
  responseHeaders_ = std::move(outcome.headers);
  responseData_ = std::move(outcome.body);
  replyReading_ = std::move(outcome.reading);
  totalBytesRead_ = outcome.progress.downloaded;
  totalBytesSent_ = outcome.progress.uploaded;
  rt::Status error = std::move(outcome.error);
  if (downloadToFile_) {
    std::error_code ec;
    // A complete body is moved into place and one marked for discarding is deleted. In the
    // remaining cases the temporary file is left on disk, where a resumed download can pick it up.
    if (error.ok() && outcome.bodyInFile) {
      error = moveDownloadIntoPlace();
    } else if (outcome.discardFile) {
      std::filesystem::remove(temporaryFileDownloadPath(), ec);
    }
  }
  if (error.ok()) {
    // The last figures, in case the final progress report was folded into this one.
    if (outcome.progress.uploaded != reportedUpload_ && uploadProgressBlock_) {
      reportedUpload_ = outcome.progress.uploaded;
      uploadProgressBlock_(*this, outcome.progress.uploaded, outcome.progress.uploadTotal);
    }
    if (outcome.progress.downloaded != reportedDownload_ && downloadProgressBlock_) {
      reportedDownload_ = outcome.progress.downloaded;
      downloadProgressBlock_(*this, outcome.progress.downloaded, outcome.progress.downloadTotal);
    }
  }
  // A progress block above may have cancelled the request; this call then does nothing and the
  // cancellation stands.
  settle(std::move(error));
}

rt::Status HttpRequest::moveDownloadIntoPlace() {
  std::error_code ec;
  // A file already at the destination is replaced.
  std::filesystem::rename(temporaryFileDownloadPath(), downloadDestinationPath_, ec);
  if (ec) {
    return httpError(HttpErrorKind::FileError, "Cannot move the download to " + downloadDestinationPath_ + ": " +
                                                   ec.message());
  }
  return rt::Status::OK();
}

void HttpRequest::reportProgress() {
  if (state_ != State::Running) return;
  auto transfer = transfer_.lock();
  if (!transfer) return;
  // The figures are fetched now, not carried by the report, and a block is called only when its
  // figure differs from the last one it was given.
  const HttpProgress progress = transfer->progress();
  if (progress.uploaded != reportedUpload_ && uploadProgressBlock_) {
    reportedUpload_ = progress.uploaded;
    uploadProgressBlock_(*this, progress.uploaded, progress.uploadTotal);
  }
  if (progress.downloaded != reportedDownload_ && downloadProgressBlock_) {
    reportedDownload_ = progress.downloaded;
    downloadProgressBlock_(*this, progress.downloaded, progress.downloadTotal);
  }
}

void HttpRequest::deliverStarted() {
  // The state is not checked, so a request cancelled right after its start still reports the start
  // before the end.
  if (auto delegate = delegate_.lock()) delegate->requestStarted(*this);
  if (startedBlock_) startedBlock_(*this);
  if (queueHooks_.started) queueHooks_.started(*this);
}

void HttpRequest::deliverEnd() {
  // Moved out first: a call may drop the last other owner of this request.
  auto self = shared_from_this();
  Block completion = std::move(completionBlock_);
  Block failed = std::move(failedBlock_);
  auto queueEnded = std::move(queueHooks_.ended);
  // Blocks that will not run again go as well, which breaks the cycle when one of them holds this
  // request.
  startedBlock_ = nullptr;
  uploadProgressBlock_ = nullptr;
  downloadProgressBlock_ = nullptr;
  queueHooks_ = {};

  const bool finished = error_.ok();
  if (auto delegate = delegate_.lock()) {
    if (finished) {
      delegate->requestFinished(*this);
    } else {
      delegate->requestFailed(*this);
    }
  }
  if (finished && completion) completion(*this);
  if (!finished && failed) failed(*this);
  // The queue hears last, after the request's own delegate and block have run.
  if (queueEnded) queueEnded(*this);
  // Counted down after the callbacks, so an orderly exit waits for them too. Clearing the flag
  // keeps the destructor from counting again.
  if (inFlight_) {
    inFlight_ = false;
    --requestsInFlight;
  }
}

}  // namespace net
