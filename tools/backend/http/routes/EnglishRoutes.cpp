/*
 * Serves the English module's routes from in-memory state: accounts, data per path and user,
 * recorded posts, captcha sessions and feedback forms. A reading or writing request is first
 * matched to an account by its query values. A read then asks the homework hook and falls back to
 * the data set for that path and user, while a write is recorded and passed to the observer. One
 * mutex guards the state, and calls into hooks or the platform's shared data are made without
 * holding it, since the mutex is not recursive.
 */
#include "tools/backend/http/routes/EnglishRoutes.h"

#include <cairo.h>
#include <unicode/ucnv.h>

#include <cctype>
#include <vector>

#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {

namespace {

// These strings are both the routes and the keys setData must use, so spelling and case have to
// match exactly, as in "/v2/Simulation/list_answer". Two marking paths also stand in
// kWritingPaths; the method, GET or POST, keeps the registrations apart.
constexpr const char* kReadingPaths[] = {
    "/v2/speeking/get_list_studentwork_by_uid", "/v2/speeking/get_list_student_history_work",
    "/v2/speeking/get_work_detail_by_detid",     "/v2/speeking/get_words_by_workid",
    "/v2/simulation/get_list_endwork",           "/v2/simulation/get_list_work",
    "/v2/simulation/get_paper",                  "/v2/common/get_usertimerank",
    "/speeking/get_count_studentwork_by_uid",    "/v2/simulation/get_count_work",
    "/v2/speeking/get_count_studentwork_by_uid",
    "/v2/speeking/getbook_unitlist_by_bookid",   "/v2/speeking/getunit_content_by_unitIdand_bookId",
    "/v2/simulation/get_BookPaperList",          "/v2/speeking/get_teacher_class",
    "/v2/speeking/get_teacher_currwork_by_uid",  "/v2/simulation/get_work_report",
    "/v2/speeking/getteacher_work_detail",       "/v2/speeking/getstudent_work_detail",
    "/v2/Simulation/list_answer",                "/v2/speeking/teacher_marking_all",
    "/v2/speeking/setteacher_marking_all",       "/v2/simulation/marking_classwork_new",
    "/v2/simulation/get_paper_report",           "/v2/speeking/get_words_by_unit_id",
};

constexpr const char* kWritingPaths[] = {
    "/v2/speeking/setteacher_marking_all", "/v2/simulation/marking_classwork_new",
    "/v2/speeking/save_work_word",         "/v2/speeking/save_student_work_excerpt",
    "/v2/simulation/sumbit_answer",        "/v2/speeking/teacher_release_homework",
    "/v2/simulation/publishWork",
};

// Converts through ICU and returns an empty string on failure.
std::string toGb18030(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  // Twice the input covers the worst growth of valid UTF-8, a two-byte character that takes four
  // bytes in GB 18030. Ten input bytes get a buffer of 36.
  std::vector<char> out(utf8.size() * 2 + 16);
  const int32_t length = ucnv_convert("GB18030", "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                                      static_cast<int32_t>(utf8.size()), &status);
  return U_FAILURE(status) ? std::string() : std::string(out.data(), static_cast<std::size_t>(length));
}

// Characters of UTF-8 text (lead bytes).
std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped. "您a" is four bytes, E6 82 A8 61,
  // and counts as 2.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Cairo may call this several times for one picture, so each chunk is appended to the string
// behind closure. Any status but success would stop the writing.
cairo_status_t appendModulePng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The captcha's characters drawn on a light ground, as a PNG small enough
// to sit beside the form's "看不清" on the captcha button.
std::string moduleCaptchaPicture(const std::string& code) {
  constexpr int kWidth = 30, kHeight = 20;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.93, 0.95, 0.9);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.6, 0.7, 0.8);
  cairo_set_line_width(cr, 0.5);
  for (int i = 0; i < 3; ++i) {
    // Three crossing strokes over the full width: from height 4 to 16, 10 to 11 and 16 to 6, all
    // inside the 20 pixel picture.
    cairo_move_to(cr, 0, 4 + 6 * i);
    cairo_line_to(cr, kWidth, 16 - 5 * i);
  }
  cairo_stroke(cr);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11);
  cairo_set_source_rgb(cr, 0.15, 0.25, 0.5);
  cairo_move_to(cr, 2, 14);
  cairo_show_text(cr, code.c_str());
  // The context only holds a reference to the surface, which therefore outlives it and is released
  // after the PNG has been written.
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, &appendModulePng, &png);
  cairo_surface_destroy(surface);
  return png;
}

HttpReply refused() {
  return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
}

}  // namespace

std::shared_ptr<EnglishRoutes> EnglishRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<EnglishRoutes>();
  // Set once, before any route exists, and not changed afterwards, which is why the handlers read
  // platform_ without the mutex. The pointer is weak so the routes do not keep the backend's data
  // alive.
  routes->platform_ = backend.sharedData();
  backend.api().route("GET", "/ips1388.asp", [routes](const HttpCall&) {
    const std::string page = "<html><body><center>您的IP地址是：[" + routes->publicAddress() +
                             "] 来自：本地网络</center></body></html>";
    return HttpReply::bytes(toGb18030(page), "text/html; charset=gb2312");
  });
  backend.api().route("GET", "/api/common/m_login",
                      [routes](const HttpCall& call) { return HttpReply::json(routes->entryReply(call)); });
  backend.api().route("GET", "/captcha/index", [routes](const HttpCall&) {
    std::string session;
    {
      std::lock_guard lock(routes->mutex_);
      // The list only grows, so its size gives a new number each time: the third picture gets
      // "captcha-3". Choosing the name and storing it must stay under one lock, or two requests
      // could get the same session.
      session = "captcha-" + std::to_string(routes->captchaSessions_.size() + 1);
      routes->captchaSessions_.push_back(session);
    }
    HttpReply reply = HttpReply::bytes(moduleCaptchaPicture(kCaptchaCode), "image/png");
    reply.headers.emplace_back("Set-Cookie", "ASP.NET_SessionId=" + session + "; path=/");
    return reply;
  });
  backend.api().route("POST", "/About/ReportFeedback", [routes](const HttpCall& call) {
    return HttpReply::bytes(routes->feedbackReply(call), "text/plain");
  });
  for (const char* path : kReadingPaths) {
    // The path is copied into a std::string so that the comparisons in the handler compare text;
    // between plain char pointers they would compare addresses.
    backend.api().route("GET", path, [routes, path = std::string(path)](const HttpCall& call) {
      auto account = routes->accountOf(call);
      if (!account) return refused();
      // The practice-time reply says "success" in its message.
      const char* msg = path == "/v2/common/get_usertimerank" ? "success" : "";
      // The hook's answer wins when it has one. Otherwise dataFor always returns a value, so data
      // can be dereferenced below.
      auto data = routes->homeworkData(path, *account, call);
      if (!data) data = routes->dataFor(path, account->userId);
      return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", msg}, {"data", std::move(*data)}});
    });
  }
  for (const char* path : kWritingPaths) {
    backend.api().route("POST", path, [routes, path = std::string(path)](const HttpCall& call) {
      auto account = routes->accountOf(call);
      if (!account) return refused();
      auto body = rt::parseJson(call.body);
      if (!body || !body->is_object())
        return HttpReply::json({{"ret", "1"}, {"errcode", 400}, {"msg", "请求格式错误"}});
      // Recorded before the observer runs, so an observer that reads posted() already finds this
      // body. recordPost takes a copy, which leaves the body intact for observePost.
      routes->recordPost(path, *body);
      routes->observePost(path, *account, *body);
      // A stored paragraph or word work is confirmed by "data" 1.
      if (path == "/v2/speeking/save_student_work_excerpt" || path == "/v2/speeking/save_work_word")
        return HttpReply::json({{"ret", "0"}, {"msg", "ok"}, {"data", 1}});
      return HttpReply::json({{"ret", "0"}, {"msg", "ok"}});
    });
  }
  return routes;
}

EnglishRoutes::Account EnglishRoutes::addAccount(Account account) {
  std::lock_guard lock(mutex_);
  // Generated values depend only on the id and name, so they are the same on each run: user 1001
  // named "li" gets the MD5 of "token 1001/li". Values the caller supplied are kept, and the
  // returned copy carries the final ones.
  const std::string seed = std::to_string(account.userId) + "/" + account.userName;
  if (account.accessToken.empty()) account.accessToken = rt::md5Hex("token " + seed);
  if (account.openId.empty()) account.openId = rt::md5Hex("open " + seed, true);
  accounts_.push_back(account);
  return account;
}

void EnglishRoutes::setData(const std::string& path, std::int64_t userId, rt::Json data) {
  std::lock_guard lock(mutex_);
  data_[{path, userId}] = std::move(data);
}

void EnglishRoutes::setPublicAddress(std::string address) {
  std::lock_guard lock(mutex_);
  publicAddress_ = std::move(address);
}

std::string EnglishRoutes::publicAddress() const {
  std::lock_guard lock(mutex_);
  return publicAddress_;
}

std::vector<rt::Json> EnglishRoutes::posted(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = posted_.find(path);
  return it == posted_.end() ? std::vector<rt::Json>{} : it->second;
}

void EnglishRoutes::recordPost(const std::string& path, rt::Json body) {
  std::lock_guard lock(mutex_);
  posted_[path].push_back(std::move(body));
}

// Asks the platform who owns the token, then finds the module account with the same user id. The
// platform is asked before mutex_ is taken. The result is empty when the platform data is gone,
// the token is empty or unknown, the open id is not that user's, or the user has no module
// account.
std::optional<EnglishRoutes::Account> EnglishRoutes::platformAccount(const std::string& openId,
                                                                   const std::string& token) const {
  auto platform = platform_.lock();
  auto user = platform && !token.empty() ? platform->userWithToken(token) : std::nullopt;
  if (!user || user->openId != openId) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const auto& account : accounts_) {
    if (account.userId == user->userId) return account;
  }
  return std::nullopt;
}

std::optional<EnglishRoutes::Account> EnglishRoutes::accountOf(const HttpCall& call) const {
  const auto token = call.queryValue("access_token");
  const auto openId = call.queryValue("openid");
  const auto clientId = call.queryValue("client_id");
  // "client_id" must be present and not empty, while "clientip" need only be present; neither
  // value is compared with anything.
  if (!token || !openId || !clientId || clientId->empty() || !call.queryValue("clientip")) return std::nullopt;
  {
    // This scope must close before platformAccount is called, because that locks the same mutex
    // and would deadlock.
    std::lock_guard lock(mutex_);
    for (const auto& account : accounts_) {
      if (account.accessToken == *token && account.openId == *openId) return account;
    }
  }
  // A client entering from the platform's study desk signs with the
  // platform's token and open id (under the module's own client id).
  return platformAccount(*openId, *token);
}

void EnglishRoutes::setSchoolState(int schoolId, int errcode) {
  std::lock_guard lock(mutex_);
  schoolStates_[schoolId] = errcode;
}

rt::Json EnglishRoutes::entryReply(const HttpCall& call) const {
  const std::string school = call.queryValue("schoolId").value_or("");
  const std::string user = call.queryValue("userId").value_or("");
  const std::string password = call.queryValue("passprot").value_or("");
  std::lock_guard lock(mutex_);
  for (const auto& account : accounts_) {
    if (std::to_string(account.userId) != user) continue;
    // The first account with the user id decides, so a wrong school or password ends the search
    // and gives errcode 1. Both are checked before the school's state, so codes 201 and 202 are
    // seen only with correct credentials.
    if (std::to_string(account.schoolId) != school || account.password != password) break;
    auto state = schoolStates_.find(account.schoolId);
    // A school with no entry, or with 0, counts as open. Any other code is returned as it stands,
    // and only 201 has its own message.
    if (state != schoolStates_.end() && state->second != 0) {
      return {{"errcode", state->second}, {"msg", state->second == 201 ? "学校未开通" : "学校已申请开通"}};
    }
    return {{"errcode", 0},
            {"msg", ""},
            {"data",
             {{"userId", account.userId},
              {"userName", account.userName},
              {"schoolId", account.schoolId},
              {"role", account.role},
              {"access_token", account.accessToken},
              {"openid", account.openId}}}};
  }
  return {{"errcode", 1}, {"msg", "用户名或密码错误"}};
}

std::vector<rt::Json> EnglishRoutes::feedbacks() const {
  std::lock_guard lock(mutex_);
  return feedbacks_;
}

std::string EnglishRoutes::feedbackReply(const HttpCall& call) {
  std::string cookies;
  for (const auto& [name, value] : call.headers) {
    std::string lower = name;
    // HTTP header names ignore case, so they are lowered before the comparison. Several cookie
    // headers are joined into one text to search.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "cookie") cookies += value + ";";
  }
  std::lock_guard lock(mutex_);
  // Only the newest session counts: once "captcha-2" has been issued, a form sent with the cookie
  // of "captcha-1" gets -1. Before the first captcha is fetched, no form is accepted.
  const bool knownSession = !captchaSessions_.empty() && cookies.find(captchaSessions_.back()) != std::string::npos;
  if (!knownSession || call.formValue("ValidNumber").value_or("") != kCaptchaCode) return "{\"result\":-1}";
  const std::string content = call.formValue("content").value_or("");
  // The limit is in characters, not bytes: 500 Chinese characters of three bytes each pass, and
  // 501 are refused. A refused form is not stored.
  if (characterCount(content) > 500) return "{\"result\":-3}";
  rt::Json form = rt::Json::object();
  for (const auto& [key, value] : call.form) form[key] = value;
  feedbacks_.push_back(std::move(form));
  return "{\"result\":1}";
}

rt::Json EnglishRoutes::dataFor(const std::string& path, std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  auto it = data_.find({path, userId});
  // A path without data for this user answers an empty array, so "data" is still present in the
  // reply.
  return it == data_.end() ? rt::Json::array() : it->second;
}

void EnglishRoutes::setHomeworkHooks(DataSource source, PostObserver observer) {
  std::lock_guard lock(mutex_);
  dataSource_ = std::move(source);
  postObserver_ = std::move(observer);
}

std::optional<rt::Json> EnglishRoutes::homeworkData(const std::string& path, const Account& account,
                                                    const HttpCall& call) const {
  DataSource source;
  {
    std::lock_guard lock(mutex_);
    // The hook is copied under the lock and called after it is released, so it may call back into
    // this object, for example posted(), without deadlock. With no hook set the result is empty
    // and the caller turns to dataFor.
    source = dataSource_;
  }
  return source ? source(path, account, call) : std::nullopt;
}

void EnglishRoutes::observePost(const std::string& path, const Account& account, const rt::Json& body) const {
  PostObserver observer;
  {
    std::lock_guard lock(mutex_);
    observer = postObserver_;
  }
  if (observer) observer(path, account, body);
}

std::vector<EnglishRoutes::Account> EnglishRoutes::accounts() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so callers loop over it without the lock while other threads add accounts.
  return accounts_;
}

// Tries the module's own token first, then the platform's. addAccount leaves no account with an
// empty token, so a call without one matches nothing in the first loop.
std::optional<EnglishRoutes::Account> EnglishRoutes::accountWithToken(const HttpCall& call, std::int64_t userId) const {
  const std::string token = call.queryValue("access_token").value_or("");
  {
    std::lock_guard lock(mutex_);
    for (const auto& account : accounts_) {
      if (account.userId == userId && account.accessToken == token) return account;
    }
  }
  // Or the token and open id the platform's login issued to that user; a
  // query without an open id (the comment's, which names the user) by the
  // token alone.
  if (auto openId = call.queryValue("openid")) {
    auto account = platformAccount(*openId, token);
    // Once an open id is given, its check is final: a mismatch is refused and does not fall
    // through to the token-only rule below.
    if (!account || account->userId != userId) return std::nullopt;
    return account;
  }
  auto platform = platform_.lock();
  auto user = platform && !token.empty() ? platform->userWithToken(token) : std::nullopt;
  if (!user || user->userId != userId) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const auto& account : accounts_) {
    if (account.userId == userId) return account;
  }
  return std::nullopt;
}

}  // namespace backend
