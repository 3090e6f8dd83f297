/*
 * Checks, posts and interprets the feedback form over HTTP. A screen downloads a captcha first,
 * since the cookie taken from that reply is what the later post sends back, and runs checkFeedback
 * itself before sendFeedback, which posts whatever it is given. Requests take a number from a
 * shared counter, and their replies compare it with the counter's present value before they touch
 * anything. The counters and the cookie sit behind shared pointers that the reply blocks copy, so
 * no block needs the manager itself.
 */
#include "me/feedback/FeedbackManager.h"

#include <regex>

#include "foundation/helpers/SVCommonServe.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "request/core/RequestHosts.h"

namespace me {
namespace {

// Empty means no override: siteBaseURL then asks RequestHosts again on each call.
std::optional<std::string>& configuredSite() {
  static std::optional<std::string> site;
  return site;
}

}  // namespace

FeedbackManager::FeedbackManager(UserSession&) {}

// Numbers are handed out from 1 upwards, so -1 matches none of them.
FeedbackManager::~FeedbackManager() {
  // Replies still out find a count that is never theirs.
  *captchaCount_ = -1;
  *sendCount_ = -1;
}

std::string FeedbackManager::siteBaseURL() {
  if (configuredSite()) return *configuredSite();
  const auto hosts = RequestHosts::current();
  return "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort);
}

void FeedbackManager::setSiteBaseURL(std::string url) {
  if (url.empty()) configuredSite().reset();
  else configuredSite() = std::move(url);
}

bool FeedbackManager::isContact(const std::string& contact) {
  // regex_match needs the whole string to fit: "010-12345678-12" passes as a landline with an
  // extension, "13800000000 " with its trailing blank does not.
  static const std::regex forms(R"(1[0-9]{10}|0[0-9]{2,3}-[0-9]{7,8}(-[0-9]*)?)");
  return std::regex_match(contact, forms);
}

std::optional<std::string> FeedbackManager::checkFeedback(const FeedbackForm& form) {
  // The order of the checks decides which text the user sees when several fields are wrong. The
  // length counts UTF-16 units, not bytes, and exactly 500 still passes.
  if (form.content.empty()) return "反馈内容为空";
  if (rt::utf16Length(form.content) > kMaxContent) return "字数不能多于500";
  if (form.contact.empty()) return "电话号码不能为空";
  if (!isContact(form.contact)) return "电话号码格式不正确";
  if (form.captcha.empty()) return "验证码不能为空";
  return std::nullopt;
}

std::pair<bool, std::string> FeedbackManager::replyText(const std::string& reply) {
  const auto colon = reply.find(':');
  const auto close = colon == std::string::npos ? std::string::npos : reply.find('}', colon);
  if (close == std::string::npos) return {false, ""};
  std::string code = reply.substr(colon + 1, close - colon - 1);
  // Strips blanks and quotes, so {"r":"-1"} and {"r": -1} both give -1. With nothing else in the
  // code, the first erase empties it and the second gets npos + 1, which is 0, and stays harmless.
  code.erase(0, code.find_first_not_of(" \""));
  code.erase(code.find_last_not_of(" \"") + 1);
  if (code == "1") return {true, "反馈成功"};
  if (code == "-1") return {false, "验证码错误"};
  if (code == "-2") return {false, "服务器异常"};
  if (code == "-3") return {false, "字数超过500个"};
  return {false, ""};
}

void FeedbackManager::fetchCaptcha(std::function<void(std::shared_ptr<ui::Image>)> done) {
  rt::mainQueue()->assertCurrent("FeedbackManager::fetchCaptcha");
  const int number = ++*captchaCount_;
  auto request = net::HttpRequest::requestWithURL(siteBaseURL() + kCaptchaPath);
  request->setCompletionBlock([count = captchaCount_, number, cookie = cookie_, done](net::HttpRequest& reply) {
    // Leaves before the cookie is written, so a late reply cannot replace the cookie of the newer
    // picture.
    if (*count != number) return;
    const auto setCookie = reply.responseHeaders().get("Set-Cookie");
    if (!setCookie) return;
    // The first cookie's value: between its "=" and ";".
    const auto equals = setCookie->find('=');
    // From "a=xyz; path=/" this keeps xyz; without a ";" the rest of the header is kept.
    const std::string value = equals == std::string::npos ? std::string() : setCookie->substr(equals + 1);
    *cookie = value.substr(0, value.find(';'));
    auto picture = ui::Image::imageWithData(reply.responseData());
    // The cookie is already stored here; data that cannot be decoded reports a null picture.
    if (done) done(picture.ok() ? picture.value() : nullptr);
  });
  request->startAsynchronous();
}

void FeedbackManager::sendFeedback(const FeedbackForm& form,
                                   std::function<void(bool accepted, const std::string& text)> done) {
  rt::mainQueue()->assertCurrent("FeedbackManager::sendFeedback");
  const int number = ++*sendCount_;
  auto user = SVCommonServe::getMyUserInfo();
  auto request = net::FormDataRequest::requestWithURL(siteBaseURL() + kFeedbackPath);
  request->addPostValue("uin", std::to_string(user ? user->userID : 0));
  request->addPostValue("uname", user && user->userName ? *user->userName : std::string());
  request->addPostValue("typeId", "24");
  request->addPostValue("typeName", "iPhone_莱帕");
  request->addPostValue("content", form.content);
  request->addPostValue("contact", form.contact);
  request->addPostValue("ValidNumber", form.captcha);
  // Only the value was kept, so it goes back under this fixed name.
  request->addRequestHeader("Cookie", "ASP.NET_SessionId=" + *cookie_);
  request->setCompletionBlock([count = sendCount_, number, done](net::HttpRequest& reply) {
    if (*count != number || !done) return;
    const auto [accepted, text] = replyText(reply.responseData());
    done(accepted, text);
  });
  request->setFailedBlock([count = sendCount_, number, done](net::HttpRequest&) {
    if (*count == number && done) done(false, "反馈信息失败");
  });
  request->startAsynchronous();
}

}  // namespace me
