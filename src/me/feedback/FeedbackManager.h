#pragma once

// me::FeedbackManager: the feedback form's requests to the maker's web site:
// the captcha picture, whose first cookie the manager keeps, and the form,
// posted with that cookie so that the site can match the typed characters to
// the picture it served. A newer captcha download or send supersedes the one
// before: only the latest reports.
//
// A component of the signed-in user's UserSession
// (`session->component<me::FeedbackManager>()`); screens hold it for a call
// only. Main queue only: calls are made there and completions run there,
// each at most once (a superseded call never reports; a failed captcha
// download does not report either). Ending the manager drops the reports
// still to come.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UserSession;
namespace ui {
class Image;
}

namespace me {

struct FeedbackForm {
  std::string content;
  std::string contact;
  std::string captcha;
};

class FeedbackManager {
 public:
  static constexpr const char* kCaptchaPath = "/captcha/index?aid=CAPTCHA_APP_ID";
  static constexpr const char* kFeedbackPath = "/About/ReportFeedback";
  static constexpr std::size_t kMaxContent = 500;

  explicit FeedbackManager(UserSession& session);
  ~FeedbackManager();
  FeedbackManager(const FeedbackManager&) = delete;
  FeedbackManager& operator=(const FeedbackManager&) = delete;

  // The maker's web site, "http://host:port" (by default, or set empty, the
  // web host). Set at start-up, before any request.
  static std::string siteBaseURL();
  static void setSiteBaseURL(std::string url);

  // The first problem of the form as the alert's text, or nothing.
  static std::optional<std::string> checkFeedback(const FeedbackForm& form);
  // A mobile number ("1" and ten digits) or a landline with its area code
  // ("0", two or three digits, "-", seven or eight digits), optionally with
  // "-" and an extension.
  static bool isContact(const std::string& contact);
  // The text to show for a reply of the site (empty: nothing), and whether
  // it accepted the form; the code is what follows the first ":" up to "}".
  static std::pair<bool, std::string> replyText(const std::string& reply);

  // Downloads a captcha picture; reports it when the reply sets a cookie,
  // which becomes the kept cookie.
  void fetchCaptcha(std::function<void(std::shared_ptr<ui::Image>)> done);
  // Posts the form with the user's id and name and the kept cookie; reports
  // whether it was accepted and the text to show ("反馈信息失败" without a
  // reply).
  void sendFeedback(const FeedbackForm& form, std::function<void(bool accepted, const std::string& text)> done);

  const std::string& captchaCookie() const { return *cookie_; }

 private:
  std::shared_ptr<std::string> cookie_ = std::make_shared<std::string>();
  // Counts of the downloads and sends started; a reply reports only while
  // its number is the latest. Shared with the replies, which outlive nothing.
  std::shared_ptr<int> captchaCount_ = std::make_shared<int>(0);
  std::shared_ptr<int> sendCount_ = std::make_shared<int>(0);
};

}  // namespace me
