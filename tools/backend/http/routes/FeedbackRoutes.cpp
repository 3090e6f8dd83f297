/*
 * Serves a captcha picture and a feedback form on the backend's web host. Fetching the picture
 * opens a session and sets its cookie; a later form must carry the cookie of the newest session
 * and the fixed code to be stored. A test can queue one reply that overrides this. Sessions, forms
 * and the queued reply share one mutex.
 */
#include "tools/backend/http/routes/FeedbackRoutes.h"

#include <cctype>

#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

// Characters of UTF-8 text (lead bytes).
std::size_t feedbackCharacters(const std::string& text) {
  std::size_t count = 0;
  // Counts the bytes that are not UTF-8 continuation bytes, so a three-byte character adds 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// A PNG picture the client can show, different for each session (the
// characters it stands for are not drawn).
std::string captchaPicture(const std::string& session) {
  // The part after the dash is passed on: "feedback-3" gives "3".
  return AvatarPainter::paint("captcha", session, session.substr(session.find('-') + 1));
}

}  // namespace

std::shared_ptr<FeedbackRoutes> FeedbackRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<FeedbackRoutes>();
  backend.web().route("GET", "/captcha/index", [routes](const HttpCall&) {
    const std::string session = routes->newCaptchaSession();
    HttpReply reply = HttpReply::bytes(captchaPicture(session), "image/png");
    reply.headers.emplace_back("Set-Cookie", "ASP.NET_SessionId=" + session + "; path=/");
    return reply;
  });
  backend.web().route("POST", "/About/ReportFeedback", [routes](const HttpCall& call) {
    return HttpReply::bytes(routes->feedbackReply(call), "text/plain");
  });
  return routes;
}

std::string FeedbackRoutes::newCaptchaSession() {
  std::lock_guard lock(mutex_);
  // The list never shrinks, so its size plus one is a fresh number.
  captchaSessions_.push_back("feedback-" + std::to_string(captchaSessions_.size() + 1));
  return captchaSessions_.back();
}

std::vector<rt::Json> FeedbackRoutes::feedbacks() const {
  std::lock_guard lock(mutex_);
  return feedbacks_;
}

std::vector<std::string> FeedbackRoutes::captchaSessions() const {
  std::lock_guard lock(mutex_);
  return captchaSessions_;
}

void FeedbackRoutes::setNextReply(std::string text) {
  std::lock_guard lock(mutex_);
  nextReply_ = std::move(text);
}

std::string FeedbackRoutes::feedbackReply(const HttpCall& call) {
  std::string cookies;
  for (const auto& [name, value] : call.headers) {
    std::string lower = name;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "cookie") cookies += value + ";";
  }
  std::lock_guard lock(mutex_);
  // The queued reply is used once and comes before the captcha check. The form that receives it is
  // not stored.
  if (nextReply_) {
    std::string reply = std::move(*nextReply_);
    nextReply_.reset();
    return reply;
  }
  const bool knownSession = !captchaSessions_.empty() && cookies.find(captchaSessions_.back()) != std::string::npos;
  // The session and code are checked before the length, so an overlong text with a wrong code gets
  // -1, not -3.
  if (!knownSession || call.formValue("ValidNumber").value_or("") != kCaptchaCode) return "{\"result\":-1}";
  if (feedbackCharacters(call.formValue("content").value_or("")) > 500) return "{\"result\":-3}";
  rt::Json form = rt::Json::object();
  for (const auto& [key, value] : call.form) form[key] = value;
  feedbacks_.push_back(std::move(form));
  return "{\"result\":1}";
}

}  // namespace backend
