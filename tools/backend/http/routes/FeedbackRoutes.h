#pragma once

// The feedback form of the maker's web site in the stand-in, on the web host:
//   GET  "/captcha/index" "aid": a captcha picture (PNG), setting the cookie
//        "ASP.NET_SessionId" to a new session; its characters are kCaptchaCode
//   POST "/About/ReportFeedback" form fields "uin", "uname", "typeId",
//        "typeName", "content", "contact", "ValidNumber", with the cookie of
//        the latest captcha: {"result":1} and the form kept; -1 for a wrong
//        captcha or cookie, -3 for content past 500 characters; the reply set
//        by setNextReply() instead, once
// Made by install(), shared with the routes; thread-safe (routes run on
// server threads).

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;
struct HttpCall;

class FeedbackRoutes {
 public:
  static constexpr const char* kCaptchaCode = "7316";

  static std::shared_ptr<FeedbackRoutes> install(HttpBackend& backend);

  // The forms accepted, in order.
  std::vector<rt::Json> feedbacks() const;
  // The cookies the captcha replies set, in order.
  std::vector<std::string> captchaSessions() const;
  // The text of the next feedback reply, whatever the form.
  void setNextReply(std::string text);

  // For the route handler.
  std::string feedbackReply(const HttpCall& call);
  std::string newCaptchaSession();

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::vector<std::string> captchaSessions_;
  std::vector<rt::Json> feedbacks_;
  std::optional<std::string> nextReply_;
};

}  // namespace backend
