/*
 * Carries out one HTTP exchange on a libcurl easy handle and turns what happened into an outcome
 * for the request. create() configures the handle from the settings; libcurl then calls onHeader,
 * onWrite and onProgress, which collect the reply, choose between memory and the download file,
 * and keep the progress figures. takeProgressReport() and ended() return work that calls the
 * request back, and ended() also gives up the transfer's hold on it. The offsets and flags set by
 * the callbacks decide how ended() reads the result.
 */
#include "platform/net/http/HttpTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/net/http/HostAliases.h"
#include "platform/net/http/HttpError.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"

namespace net {
namespace {

bool isSuccess(int status) { return status >= 200 && status < 300; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Maps a libcurl code to the client's kinds of error, adding the text of the error buffer when
// there is one. Codes without a case of their own, such as too many redirects, become
// ConnectionFailure. A callback that stops the transfer would end up there too, so ended() looks
// at tooLarge_ and fileError_ before it calls this.
rt::Status curlFailure(CURLcode code, const char* detail) {
  std::string text = curl_easy_strerror(code);
  if (detail && *detail) text += std::string(": ") + detail;
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return httpError(HttpErrorKind::BadURL, text);
    case CURLE_READ_ERROR:
      return httpError(HttpErrorKind::FileError, text);
    case CURLE_OPERATION_TIMEDOUT:
      return httpError(HttpErrorKind::TimedOut, text);
    default:
      return httpError(HttpErrorKind::ConnectionFailure, text);
  }
}

}  // namespace

rt::Result<std::shared_ptr<HttpTransfer>> HttpTransfer::create(Settings settings, std::shared_ptr<HttpRequest> request) {
  auto transfer = std::make_shared<HttpTransfer>(Key{}, std::move(settings), std::move(request));
  // When setting up fails, the transfer is dropped here and its destructor frees whatever had been
  // made by then.
  if (auto status = transfer->setUp(); !status.ok()) return status;
  return transfer;
}

HttpTransfer::HttpTransfer(Key, Settings settings, std::shared_ptr<HttpRequest> request)
    : settings_(std::move(settings)), request_(std::move(request)) {}

HttpTransfer::~HttpTransfer() {
  if (file_) std::fclose(file_);
  // The handle goes first because it still points to the MIME parts and the lists freed below.
  if (easy_) curl_easy_cleanup(easy_);
  if (mime_) curl_mime_free(mime_);
  if (headerList_) curl_slist_free_all(headerList_);
  if (connectTo_) curl_slist_free_all(connectTo_);
  // An aborted transfer still holds its request, which may belong to
  // main-queue code; let it go there.
  if (request_) rt::mainQueue()->async([request = std::move(request_)] {});
}

rt::Status HttpTransfer::setUp() {
  easy_ = curl_easy_init();
  if (!easy_) return httpError(HttpErrorKind::ConnectionFailure, "libcurl cannot make a transfer");
  curl_easy_setopt(easy_, CURLOPT_URL, settings_.url.c_str());
  // Keeps libcurl from using signals, which would not be safe with several threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // libcurl writes into this member for as long as the handle lives, so it cannot be a local
  // buffer.
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, settings_.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  // Progress is off by default in libcurl; without this line onProgress would not be called and no
  // activity would be noted.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  for (const auto& line : HostAliases::connectToLines()) {
    // A failed append returns null and leaves the old list as it was, so connectTo_ changes only
    // on success and the destructor can still free it.
    curl_slist* grown = curl_slist_append(connectTo_, line.c_str());
    if (!grown) return httpError(HttpErrorKind::ConnectionFailure, "out of memory for the host aliases");
    connectTo_ = grown;
  }
  if (connectTo_) curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);

  if (auto status = setUpBody(); !status.ok()) return status;

  if (!settings_.downloadPath.empty() && settings_.resume) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(settings_.downloadPath, ec);
    if (!ec && size > 0) {
      // A partial file of 1000 bytes gives the range "1000-", which asks for everything from byte
      // 1000 on. A missing or empty file leaves the offset at 0 and the whole body is requested.
      // The offset is only a wish until the reply's status shows whether the server agreed.
      resumeOffset_ = static_cast<std::int64_t>(size);
      const std::string range = std::to_string(size) + "-";
      curl_easy_setopt(easy_, CURLOPT_RANGE, range.c_str());  // libcurl copies the text
    }
  }

  HttpHeaders headers = settings_.headers;
  if (!headers.has("User-Agent")) headers.set("User-Agent", HttpRequest::kDefaultUserAgent);
  // No "100-continue" round trip before a body.
  if (!headers.has("Expect")) headers.set("Expect", "");
  if (settings_.body.kind == HttpBody::Kind::Raw && !headers.has("Content-Type")) {
    // libcurl would label a raw body as a form; send the body's own type or none.
    headers.set("Content-Type", settings_.body.contentType);
  }
  // Three forms come out of this loop: "Accept: text/html" for a value, "Expect:" to remove a
  // header, and "X-Name;" to send an empty one. The defaults above must be in place before it
  // runs.
  for (const auto& [name, value] : headers.fields()) {
    // "Name:" removes a header libcurl would add; "Name;" sends it empty.
    const bool remove = value.empty() && (HttpHeaders::sameName(name, "Expect") ||
                                          HttpHeaders::sameName(name, "Content-Type"));
    const std::string line = value.empty() ? name + (remove ? ":" : ";") : name + ": " + value;
    curl_slist* grown = curl_slist_append(headerList_, line.c_str());
    if (!grown) return httpError(HttpErrorKind::ConnectionFailure, "out of memory for the request headers");
    headerList_ = grown;
  }
  // libcurl keeps the pointer and does not copy the list, so it stays in headerList_ until the
  // handle is gone.
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  return rt::Status::OK();
}

// Chooses the method and attaches the body. No method means GET, and GET with a body becomes POST.
// The body options make libcurl send a POST, so for a PUT with a raw body the custom request at
// the end only replaces the word "POST" in the request line.
rt::Status HttpTransfer::setUpBody() {
  const HttpBody& body = settings_.body;
  std::string method = settings_.method.empty() ? "GET" : settings_.method;
  if (method == "GET" && body.kind != HttpBody::Kind::None) method = "POST";

  if (body.kind == HttpBody::Kind::Multipart) {
    mime_ = curl_mime_init(easy_);
    for (const auto& part : body.parts) {
      curl_mimepart* mimePart = curl_mime_addpart(mime_);
      curl_mime_name(mimePart, part.name.c_str());
      if (part.isFile && !part.filePath.empty()) {
        // The file is opened and read while the request is being sent, so it has to stay in place
        // until then.
        if (curl_mime_filedata(mimePart, part.filePath.c_str()) != CURLE_OK) {
          return httpError(HttpErrorKind::MissingFile, "No file exists at " + part.filePath);
        }
      } else {
        curl_mime_data(mimePart, part.data.data(), part.data.size());
      }
      // Must follow curl_mime_filedata, which sets the file's base name as the name to send; this
      // replaces it.
      if (!part.fileName.empty()) curl_mime_filename(mimePart, part.fileName.c_str());
      if (!part.contentType.empty()) curl_mime_type(mimePart, part.contentType.c_str());
    }
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_);
  } else if (body.kind == HttpBody::Kind::Raw || method == "POST") {
    // The explicit size lets the body contain zero bytes, and makes a POST without a body send a
    // length of 0.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.bytes.size()));
    // libcurl does not copy these bytes. They belong to settings_, which must stay unchanged while
    // the handle is in use.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.bytes.data());
  }

  if (method == "HEAD") {
    // Tells libcurl that no body will follow; with only the method's name changed it would wait
    // for one.
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (method != "GET" && method != "POST") {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());  // libcurl copies the text
  }
  return rt::Status::OK();
}

HttpProgress HttpTransfer::progress() const {
  return HttpProgress{uploaded_.load(), uploadTotal_.load(), downloaded_.load(), downloadTotal_.load()};
}

rt::Clock::TimePoint HttpTransfer::lastActivity() const {
  return rt::Clock::TimePoint(rt::Clock::Duration(lastActivity_.load()));
}

// libcurl hands over one whole header line at a time, without a terminating zero. Returning
// anything but the line's length stops the transfer.
std::size_t HttpTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& t = *static_cast<HttpTransfer*>(self);
  const std::size_t length = size * count;
  const std::string_view line = trimmed(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    // A new reply (after a redirect, or past a "100 Continue"): start over.
    t.outcome_.headers.clear();
    t.outcome_.statusMessage.clear();
    t.sinkChosen_ = false;
    t.headersDone_ = false;
    t.appendOffset_ = 0;
    t.bodyBytes_ = 0;
    // In "HTTP/1.1 404 Not Found" the first space is at 8, the code is the three characters after
    // it and the message starts after the space at 12. "HTTP/2 200" has no second space, so its
    // message stays empty.
    const auto code = line.find(' ');
    if (code != std::string_view::npos) {
      const auto message = line.find(' ', code + 1);
      t.outcome_.statusCode = std::atoi(std::string(line.substr(code + 1, 3)).c_str());
      if (message != std::string_view::npos) t.outcome_.statusMessage = std::string(trimmed(line.substr(message + 1)));
    }
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.outcome_.headers.add(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
  } else if (line.empty()) {
    // The headers are complete: a 206 to a resumed download continues the file.
    t.headersDone_ = true;
    if (t.outcome_.statusCode == 206 && !t.settings_.downloadPath.empty()) t.appendOffset_ = t.resumeOffset_;
    // A body announced past the limit is refused before any of it arrives.
    const auto announced = t.settings_.method == "HEAD" ? std::nullopt : t.outcome_.headers.get("Content-Length");
    // Nothing is measured for HEAD, whose Content-Length describes a body that is not sent.
    if (announced) {
      char* end = nullptr;
      const long long size = std::strtoll(announced->c_str(), &end, 10);
      // Text that is not wholly a number, such as "12abc", is ignored here; onWrite still counts
      // the bytes as they come.
      if (size > 0 && end && *end == '\0' && t.overLimit(size, true)) return 0;
    }
  }
  return length;
}

// Tells whether `more` bytes would pass the limit that applies: the file's for a 2xx reply to a
// download, the memory's otherwise. An announced size covers the whole body, so bytes already
// received are left out of the sum. With a file limit of 1000 and 600 bytes resumed, an announced
// 500 is refused because only 400 are left; exactly 400 would pass.
bool HttpTransfer::overLimit(std::int64_t more, bool announced) {
  const bool toFile = !settings_.downloadPath.empty() && isSuccess(outcome_.statusCode);
  const std::int64_t limit = toFile ? settings_.maxFileBytes : settings_.maxMemoryBytes;
  if (limit <= 0) return false;
  const std::int64_t before = (toFile ? appendOffset_ : 0) + (announced ? 0 : bodyBytes_);
  // Subtracting from the limit avoids the overflow that adding a huge announced size to `before`
  // could cause.
  if (more <= limit - before) return false;
  tooLarge_ = true;
  tooLargeLimit_ = limit;
  return true;
}

// Runs at the first bytes of a body, when the status is known, so an error reply to a download
// never opens the temporary file and its body goes to memory.
bool HttpTransfer::openSink() {
  sinkChosen_ = true;
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (settings_.downloadPath.empty() || !isSuccess(static_cast<int>(status))) return true;
  const bool append = status == 206 && resumeOffset_ > 0;
  if (!append) {
    // The server sent the body from its start, so the bytes already on disk no longer count in the
    // progress or in ended().
    resumeOffset_ = 0;
    appendOffset_ = 0;
  }
  file_ = rt::Files::openForWriting(settings_.downloadPath, append);
  if (!file_) {
    fileError_ = true;
    return false;
  }
  outcome_.bodyInFile = true;
  return true;
}

std::size_t HttpTransfer::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto& t = *static_cast<HttpTransfer*>(self);
  const std::size_t length = size * count;
  // Checked before the sink is opened or anything is stored: with a limit of 100 and 90 bytes
  // held, a piece of 16 is refused whole. Returning fewer bytes than given makes libcurl stop with
  // a write error.
  if (t.overLimit(static_cast<std::int64_t>(length), false)) return 0;
  if (!t.sinkChosen_ && !t.openSink()) return 0;
  t.bodyBytes_ += static_cast<std::int64_t>(length);
  if (!t.file_) {
    t.outcome_.body.append(data, length);
    return length;
  }
  if (std::fwrite(data, 1, length, t.file_) != length) {
    t.fileError_ = true;
    return 0;
  }
  return length;
}

int HttpTransfer::onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto& t = *static_cast<HttpTransfer*>(self);
  // Download figures count once the reply's headers say whether it continues the file.
  const std::int64_t offset = t.appendOffset_;
  // With 600 bytes resumed, 100 received and 400 expected, the figures are 700 of 1000. A total of
  // 0 means it is not known.
  const std::int64_t downloaded = t.headersDone_ ? offset + dlNow : 0;
  const std::int64_t downloadTotal = t.headersDone_ && dlTotal > 0 ? offset + dlTotal : 0;
  t.noteActivity(ulNow, ulTotal, downloaded, downloadTotal);
  // Any other value would abort the transfer.
  return 0;
}

void HttpTransfer::noteActivity(std::int64_t uploaded, std::int64_t uploadTotal, std::int64_t downloaded,
                                std::int64_t downloadTotal) {
  // Compared before the new figures are stored. A total that becomes known is worth reporting but
  // is no movement, so it does not put off the time-out.
  const bool moved = uploaded != uploaded_.load() || downloaded != downloaded_.load();
  const bool changed =
      moved || uploadTotal != uploadTotal_.load() || downloadTotal != downloadTotal_.load();
  if (!changed) return;
  uploaded_ = uploaded;
  uploadTotal_ = uploadTotal;
  downloaded_ = downloaded;
  downloadTotal_ = downloadTotal;
  // Bytes moved: the inactivity time-out counts from now (read when it fires).
  if (moved) lastActivity_ = rt::Clock::shared().now().time_since_epoch().count();
  progressMoved_ = true;
}

// Gives the work that reports progress, or null when nothing has changed since the last call, when
// a report is still on its way or when the request has been handed over.
rt::Queue::Work HttpTransfer::takeProgressReport() {
  if (!std::exchange(progressMoved_, false) || !request_) return nullptr;
  if (progressQueued_.exchange(true)) return nullptr;  // one report on its way reads the latest figures
  // The request is held weakly: the outcome's delivery takes it from the transfer.
  return [weak = weak_from_this(), request = std::weak_ptr<HttpRequest>(request_)] {
    auto transfer = weak.lock();
    if (!transfer) return;
    // Cleared before the figures are read, so a change during the report can queue another one;
    // clearing it afterwards could lose the last change.
    transfer->progressQueued_ = false;
    if (auto owner = request.lock()) owner->reportProgress();
  };
}

rt::Status HttpTransfer::closeFile() {
  if (!file_) return rt::Status::OK();
  // Writes are buffered, so a full disk may show only here, when the rest is flushed.
  const bool closed = std::fclose(file_) == 0;
  // The stream is gone even when closing failed; a pointer left here would be closed again by the
  // destructor.
  file_ = nullptr;
  if (!closed) return httpError(HttpErrorKind::FileError, "Cannot write the download file " + settings_.downloadPath);
  return rt::Status::OK();
}

// Builds the outcome once libcurl is done with the transfer. The file is closed first, so that it
// is complete before the request hears of it. The size limit is tested before the libcurl code,
// because stopping a body from a callback also shows up as a libcurl error.
rt::Queue::Work HttpTransfer::ended(CURLcode code) {
  HttpOutcome outcome = std::move(outcome_);
  rt::Status closed = closeFile();
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  outcome.statusCode = static_cast<int>(status);

  if (tooLarge_) {
    outcome.error = httpError(HttpErrorKind::TooLarge, "The reply is larger than the limit of " +
                                                           std::to_string(tooLargeLimit_) + " bytes: " + settings_.url);
    outcome.body.clear();
    // The part in the temporary file can never be completed within the limit.
    outcome.bodyInFile = false;
    outcome.discardFile = !settings_.downloadPath.empty();
  } else if (code != CURLE_OK) {
    // A failed open or write on disk reaches libcurl only as a stopped callback; the flag tells it
    // from a network failure.
    outcome.error = fileError_ ? httpError(HttpErrorKind::FileError, "Cannot write the download file " + settings_.downloadPath)
                               : curlFailure(code, errorText_);
  } else if (!closed.ok()) {
    outcome.error = closed;
  } else if (!settings_.downloadPath.empty() && isSuccess(outcome.statusCode) && !outcome.bodyInFile) {
    // A 2xx reply without a body: the file is complete as it stands (206) or empty.
    if (!(outcome.statusCode == 206 && resumeOffset_ > 0)) {
      // No body means onWrite did not open a file, so an empty one is made here for a reply such
      // as 204.
      std::FILE* empty = rt::Files::openForWriting(settings_.downloadPath);
      if (!empty || std::fclose(empty) != 0) {
        outcome.error = httpError(HttpErrorKind::FileError, "Cannot write the download file " + settings_.downloadPath);
      }
    }
    outcome.bodyInFile = outcome.error.ok();
  } else if (outcome.statusCode == 416 && resumeOffset_ > 0) {
    // The error stays ok: the owner gets the 416 as a finished reply.
    outcome.discardFile = true;
  }

  curl_off_t up = 0;
  curl_off_t down = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &up);
  curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &down);
  const std::int64_t offset = outcome.bodyInFile ? resumeOffset_ : 0;
  // libcurl leaves the upload size at 0 for some bodies; the progress figures have it then.
  outcome.progress = progress();
  outcome.progress.uploaded = std::max<std::int64_t>(up, outcome.progress.uploaded);
  // Taken from libcurl's final count, since the last progress call may have come before the last
  // bytes.
  outcome.progress.downloaded = offset + down;
  if (outcome.error.ok()) {
    outcome.progress.uploadTotal = up;
    // A reply may never announce its length, so what arrived becomes the total. After a failure
    // the last known total stays.
    outcome.progress.downloadTotal = offset + down;
  }
  // The reader runs here, on the worker that holds the bytes, so the reply
  // reaches the main queue read, in the same post as its outcome.
  if (outcome.error.ok() && !outcome.bodyInFile && settings_.readReply) {
    // The reader must not keep a view of the body: the outcome is moved right after this, and a
    // short string's bytes move with it.
    outcome.reading = settings_.readReply(outcome.statusCode, outcome.body);
  }
  // One delivery hands over both the outcome and the request's ownership.
  return [request = std::move(request_), outcome = std::move(outcome)]() mutable {
    // Can run only once, as it moves the outcome out. The transfer's own pointer is null by now,
    // so later progress reports and the destructor leave the request alone.
    request->transferEnded(std::move(outcome));
  };
}

}  // namespace net
