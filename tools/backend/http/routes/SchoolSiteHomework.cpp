/*
 * Serves one path of the web host twice: the GET draws the form and the POST checks and keeps what
 * was typed. Both handlers first resolve the caller through visitor(), which yields either a
 * teacher with the classes taught at that school or a finished refusal page that is returned as it
 * stands. A kept work goes into a list in memory shared by all requests and guarded by one mutex,
 * and the POST answers with a redirect to the GET, which finds the work by its id and shows the
 * notice. The mutex must be free whenever formPage() runs, because that method reads the list
 * through worksOf(), which locks it.
 */
#include "tools/backend/http/routes/SchoolSiteHomework.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

#include "platform/runtime/text/PercentEscape.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

// Both quote marks are replaced too, because formPage() puts values inside single-quoted
// attributes, where a bare quote would end the value. The five characters are ASCII, so the bytes
// of a multi-byte UTF-8 character pass through unchanged.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): "布置" is six bytes but
// counts as 2. The limits on title and content are compared with this count, not with the byte
// size.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// Lets an id or role match whether the JSON holds it as a number or as text: 7 and "7" both give
// "7". Any other kind, null included, gives an empty string.
std::string textOf(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  return {};
}

// The calendar day in the server's local time zone. localtime_r fills a caller-owned struct, so
// concurrent handlers don't share a result; tm_year counts from 1900 and tm_mon from 0, hence the
// two corrections.
std::chrono::year_month_day today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string dateText(std::chrono::year_month_day date) {
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

// "yyyy-MM-dd" of a real day, else nothing.
std::optional<std::chrono::year_month_day> parseDate(const std::string& text) {
  // The fixed length and dash positions are checked first, so the indexing and substr calls below
  // stay within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Checking each digit keeps out signs and spaces, which atoi would otherwise accept.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{std::atoi(text.substr(0, 4).c_str())},
                                         std::chrono::month{static_cast<unsigned>(std::atoi(text.substr(5, 2).c_str()))},
                                         std::chrono::day{static_cast<unsigned>(std::atoi(text.substr(8, 2).c_str()))}};
  // Catches well-formed text that names no real day: "2026-02-30" passes the digit checks and
  // fails here.
  if (!date.ok()) return std::nullopt;
  return date;
}

// Leaves the body element open; htmlPage() appends the content and closes it.
constexpr const char* kHead =
    "<!DOCTYPE html><html><head><meta charset='utf-8'>"
    "<meta name='viewport' content='width=device-width,initial-scale=1'><title>布置作业</title><style>"
    "body{font-family:sans-serif;margin:0;padding:10px;background:#f4f4f7;color:#222;font-size:15px}"
    "h2{font-size:17px;margin:4px 0 10px}.school{color:#888;font-size:13px;margin-bottom:8px}"
    "label{display:block;margin:8px 0 3px;color:#555;font-size:13px}"
    "input,select,textarea{width:100%;box-sizing:border-box;font-size:15px;padding:6px;border:1px solid #ccc;"
    "border-radius:4px;background:#fff}textarea{height:64px}"
    "button{width:100%;margin-top:12px;padding:9px;font-size:16px;color:#fff;background:#4b92ee;border:0;"
    "border-radius:4px}.error{color:#c33;margin:6px 0}.done{color:#2a7d2a;margin:6px 0}"
    ".work{background:#fff;border-radius:4px;padding:8px;margin:6px 0}.meta{color:#888;font-size:12px}"
    ".refusal{background:#fff;border-radius:4px;padding:16px;text-align:center;color:#555}"
    "</style></head><body>";

HttpReply htmlPage(const std::string& body, int status = 200) {
  return HttpReply::bytes(std::string(kHead) + body + "</body></html>", "text/html; charset=utf-8", status);
}

// The message is escaped here, so callers may build it from stored values such as a user's name.
HttpReply refusal(const std::string& message, int status) {
  return htmlPage("<div class='refusal'>" + escapeHtml(message) + "</div>", status);
}

}  // namespace

// The data is set before the routes are registered, so no request can reach a site without it.
// Both routes share the one object and thus the same list of works.
std::shared_ptr<SchoolSiteHomework> SchoolSiteHomework::install(HttpBackend& backend) {
  auto site = std::make_shared<SchoolSiteHomework>();
  site->data_ = backend.sharedData();
  // The routes keep the site for as long as the stand-in serves them.
  backend.web().route("GET", kPath, [site](const HttpCall& call) { return site->page(call); });
  backend.web().route("POST", kPath, [site](const HttpCall& call) { return site->assign(call); });
  return site;
}

// The checks run in a fixed order, and the first failure decides the reply: client id (400), user
// (404), membership of the school (403), then at least one class taught there (403).
std::variant<SchoolSiteHomework::Visitor, HttpReply> SchoolSiteHomework::visitor(const HttpCall& call) const {
  if (call.param("client_id").value_or("") != kClientId) return refusal("未知的应用，无法打开布置作业。", 400);
  const std::string userText = call.param("userId").value_or("");
  char* end = nullptr;
  const long long userId = userText.empty() ? 0 : std::strtoll(userText.c_str(), &end, 10);
  // The whole text must be a positive number: for "12a" the parse stops at the "a", so no user is
  // looked up. Empty text becomes 0 and is turned away the same way.
  const auto user = userId > 0 && end && *end == '\0' ? data_->user(userId) : std::nullopt;
  if (!user) return refusal("找不到这位用户，请重新登录后再试。", 404);
  Visitor visitor;
  visitor.userId = user->userId;
  visitor.name = user->realName;
  visitor.schoolId = call.param("schoolId").value_or("");
  bool member = false;
  for (const auto& school : user->schools) {
    // An empty requested id is ruled out explicitly, since a school entry without an id also reads
    // as empty text and would otherwise match it.
    if (!school.is_object() || visitor.schoolId.empty() || textOf(school.value("schoolId", rt::Json())) != visitor.schoolId)
      continue;
    member = true;
    visitor.schoolName = school.value("schoolName", "");
    const rt::Json classes = school.value("classList", rt::Json::array());
    if (!classes.is_array()) continue;
    for (const auto& entry : classes) {
      if (!entry.is_object()) continue;
      const rt::Json& role = entry.value("userRole", rt::Json());
      // Only classes where the role is teacher are collected, so someone who teaches one class and
      // is a pupil in another is offered just the first.
      if (textOf(role) != std::to_string(kTeacherRole)) continue;
      visitor.classes.push_back({textOf(entry.value("classId", rt::Json())), entry.value("className", "")});
    }
  }
  if (!member) return refusal("您还没有加入这所学校，无法布置作业。", 403);
  if (visitor.classes.empty())
    return refusal(visitor.name + "，布置作业只对老师开放。", 403);
  return visitor;
}

HttpReply SchoolSiteHomework::page(const HttpCall& call) const {
  auto who = visitor(call);
  if (auto* reply = std::get_if<HttpReply>(&who)) return *reply;
  const auto& teacher = std::get<Visitor>(who);
  Form blank;
  // Going through sys_days makes the extra day roll over months and years: 2026-01-31 gives
  // 2026-02-01.
  blank.deadline = dateText(std::chrono::sys_days{today()} + std::chrono::days{1});
  std::string notice;
  bool done = false;
  if (const auto doneId = call.queryValue("done")) {
    // The lock ends with this block, before formPage() takes the same mutex again. The owner is
    // compared as well as the id, so another teacher's id in the address shows no notice.
    std::lock_guard lock(mutex_);
    for (const auto& work : works_) {
      if (std::to_string(work.id) != *doneId || work.teacherId != teacher.userId) continue;
      notice = "作业已布置：" + work.title + "（" + work.className + "，" + work.deadline + " 截止）";
      done = true;
    }
  }
  return htmlPage(formPage(teacher, blank, notice, done));
}

HttpReply SchoolSiteHomework::assign(const HttpCall& call) {
  auto who = visitor(call);
  if (auto* reply = std::get_if<HttpReply>(&who)) return *reply;
  const auto& teacher = std::get<Visitor>(who);
  Form form{call.formValue("classId").value_or(""), call.formValue("title").value_or(""),
            call.formValue("content").value_or(""), call.formValue("deadline").value_or("")};
  const Class* chosen = nullptr;
  // The class must be one visitor() found for this teacher. The pointer refers into the visitor
  // held by this call, and the stored class name comes from there rather than from the request.
  for (const auto& c : teacher.classes)
    if (c.id == form.classId) chosen = &c;
  const auto deadline = parseDate(form.deadline);
  std::string error;
  // Only the first failing check is reported. The deadline is dereferenced only after the test
  // that it parsed; today itself is still accepted.
  if (!chosen) error = "请选择您任教的班级。";
  else if (form.title.empty()) error = "请填写作业标题。";
  else if (characters(form.title) > kMostTitle) error = fmt::format("作业标题不能超过{}个字。", kMostTitle);
  else if (form.content.empty()) error = "请填写作业内容。";
  else if (characters(form.content) > kMostContent) error = fmt::format("作业内容不能超过{}个字。", kMostContent);
  else if (!deadline) error = "截止日期的格式是 2026-01-31。";
  else if (std::chrono::sys_days{*deadline} < std::chrono::sys_days{today()}) error = "截止日期不能早于今天。";
  if (!error.empty()) return htmlPage(formPage(teacher, form, error, false), 400);

  std::int64_t id = 0;
  {
    // The id is drawn and the work appended under one lock, so the list stays in id order, which
    // worksOf() relies on for newest first.
    std::lock_guard lock(mutex_);
    id = nextId_++;
    works_.push_back({id, teacher.userId, teacher.schoolId, chosen->id, chosen->name, form.title, form.content,
                      dateText(*deadline)});
  }
  auto escape = [](const std::string& value) { return rt::percentEscape(value, rt::kUrlQueryValueCharacters); };
  // A 303 makes the browser fetch the page with GET, so reloading it doesn't submit the work a
  // second time.
  HttpReply reply = HttpReply::empty(303);
  reply.headers.emplace_back("Location", std::string(kPath) + "?userId=" + std::to_string(teacher.userId) +
                                             "&schoolId=" + escape(teacher.schoolId) + "&client_id=" + kClientId +
                                             "&done=" + std::to_string(id));
  return reply;
}

std::string SchoolSiteHomework::formPage(const Visitor& teacher, const Form& form, const std::string& notice,
                                         bool done) const {
  // The screen's bar already says "布置作业".
  std::string html = "<div class='school'>" + escapeHtml(teacher.schoolName) + " · " +
                     escapeHtml(teacher.name) + "</div>";
  // Typed or stored text reaches fmt only as an argument, never as part of the format, so braces
  // in a title are printed as they are.
  if (!notice.empty()) html += fmt::format("<div class='{}'>{}</div>", done ? "done" : "error", escapeHtml(notice));
  html += fmt::format("<form method='post' action='{}'>", kPath);
  html += fmt::format("<input type='hidden' name='userId' value='{}'>", teacher.userId);
  html += "<input type='hidden' name='schoolId' value='" + escapeHtml(teacher.schoolId) + "'>";
  html += fmt::format("<input type='hidden' name='client_id' value='{}'>", kClientId);
  html += "<label for='classId'>班级</label><select id='classId' name='classId'>";
  for (const auto& c : teacher.classes) {
    html += "<option value='" + escapeHtml(c.id) + "'" + (c.id == form.classId ? " selected" : "") + ">" +
            escapeHtml(c.name) + "</option>";
  }
  html += "</select>";
  // The maxlength attribute only limits typing in the browser; assign() applies its own count to
  // whatever arrives.
  html += fmt::format("<label for='title'>标题</label><input id='title' name='title' maxlength='{}' value='{}'>",
                      kMostTitle, escapeHtml(form.title));
  html += fmt::format("<label for='content'>内容</label><textarea id='content' name='content' maxlength='{}'>{}"
                      "</textarea>",
                      kMostContent, escapeHtml(form.content));
  html += "<label for='deadline'>截止日期</label><input id='deadline' name='deadline' value='" +
          escapeHtml(form.deadline) + "'>";
  html += "<button type='submit'>布置</button></form>";

  const auto works = worksOf(teacher.userId, teacher.schoolId);
  html += "<h2 style='margin-top:14px'>已布置的作业</h2>";
  if (works.empty()) html += "<div class='meta'>还没有布置过作业</div>";
  for (const auto& work : works) {
    html += "<div class='work'><b>" + escapeHtml(work.title) + "</b><div class='meta'>" + escapeHtml(work.className) +
            " · " + escapeHtml(work.deadline) + " 截止</div><div>" + escapeHtml(work.content) + "</div></div>";
  }
  return html;
}

// Walks the list backwards, as works are appended in order of assignment. The result holds copies,
// so the caller can render them without the lock.
std::vector<SchoolSiteHomework::Work> SchoolSiteHomework::worksOf(std::int64_t teacherId,
                                                                  const std::string& schoolId) const {
  std::lock_guard lock(mutex_);
  std::vector<Work> works;
  for (auto it = works_.rbegin(); it != works_.rend(); ++it)
    if (it->teacherId == teacherId && it->schoolId == schoolId) works.push_back(*it);
  return works;
}

}  // namespace backend
