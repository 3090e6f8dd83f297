// The school site's homework page as the desk's "布置作业" opens it: a
// teacher assigns through the form and finds the work on the page; everyone
// else is told who may assign.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/SchoolSiteHomework.h"

namespace {

// Gives the user a single school, 301, so a request naming another schoolId comes from outside it.
// No user id is set here; the fixture keeps the copy that addUser returns, and tests read userId
// from that.
backend::BackendUser member(const char* account, const char* name, rt::Json classes) {
  backend::BackendUser user;
  user.userName = account;
  user.password = "pw";
  user.realName = name;
  user.schools = rt::Json::array({{{"schoolId", "301"}, {"schoolName", "实验小学"}, {"classList", std::move(classes)}}});
  return user;
}

rt::Json entry(const char* id, const char* name, int role) {
  return {{"classId", id}, {"className", name}, {"userRole", role}};
}

// Local date `days` from today, "yyyy-MM-dd".
std::string dayFromToday(int days) {
  // A negative `days` reaches back: -1 gives yesterday, the nearest date the deadline check
  // refuses.
  const std::time_t when = std::time(nullptr) + days * 86400;
  std::tm local{};
  localtime_r(&when, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become "2026-01"; the zero padding
  // keeps the shape in which the page shows a deadline.
  return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test starts its own backend, users and homework page, so works assigned in one test cannot
// fill the list that another expects to be empty.
class SchoolSiteHomeworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
    // A teacher of two classes who is also a parent in a third.
    teacher = server->data().addUser(member("teacher", "林老师",
                                            rt::Json::array({entry("8101", "三年级二班", 2), entry("8102", "四年级一班", 2),
                                                             entry("8103", "一年级三班", 4)})));
    // Parent and pupil sit in 8101, a class the teacher teaches, which leaves their role as the
    // one thing that keeps them from assigning.
    parent = server->data().addUser(member("parent", "王妈妈", rt::Json::array({entry("8101", "三年级二班", 4)})));
    pupil = server->data().addUser(member("pupil", "王小明", rt::Json::array({entry("8101", "三年级二班", 1)})));
    site = backend::SchoolSiteHomework::install(*server);
  }

  // The defaults make a valid request, so a test changes just the value it is about. `extra` is
  // appended as it stands and has to begin with "&". The result is empty when no reply came, hence
  // the ASSERT_TRUE before it is dereferenced.
  httplib::Result get(std::int64_t userId, const std::string& schoolId = "301", const std::string& clientId = "10018",
                      const std::string& extra = "") {
    httplib::Client web("127.0.0.1", server->endpoints().webPort);
    return web.Get(fmt::format("/Mobile/AddWork?userId={}&schoolId={}&client_id={}{}", userId, schoolId, clientId,
                               extra));
  }
  httplib::Result post(std::int64_t userId, httplib::Params fields) {
    httplib::Client web("127.0.0.1", server->endpoints().webPort);
    // Params is a multimap: insert adds beside what is there and replaces nothing, so callers must
    // leave these three names out of `fields`.
    fields.insert({{"userId", std::to_string(userId)}, {"schoolId", "301"}, {"client_id", "10018"}});
    return web.Post("/Mobile/AddWork", fields);
  }

  std::unique_ptr<backend::HttpBackend> server;
  std::shared_ptr<backend::SchoolSiteHomework> site;
  backend::BackendUser teacher, parent, pupil;
};

// The teacher's form offers the classes taught (not the one where the
// teacher is a parent); a work sent goes to the page that names it and lists
// it, newest first.
TEST_F(SchoolSiteHomeworkTest, ATeacherAssignsThroughTheFormAndFindsTheWorkOnThePage) {
  auto page = get(teacher.userId);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_TRUE(contains(page->body, "<form method='post' action='/Mobile/AddWork'>"));
  EXPECT_TRUE(contains(page->body, "<option value='8101'>三年级二班</option>"));
  EXPECT_TRUE(contains(page->body, "<option value='8102'>四年级一班</option>"));
  EXPECT_FALSE(contains(page->body, "一年级三班"));
  EXPECT_TRUE(contains(page->body, "value='" + dayFromToday(1) + "'")) << "tomorrow is offered as the deadline";
  EXPECT_TRUE(contains(page->body, "还没有布置过作业"));

  auto sent = post(teacher.userId, {{"classId", "8102"}, {"title", "背诵古诗"}, {"content", "背诵《静夜思》"},
                                    {"deadline", dayFromToday(2)}});
  ASSERT_TRUE(sent);
  // The client does not follow redirects unless told to, so the 303 itself is seen here and its
  // Location can be checked and then fetched by hand.
  ASSERT_EQ(sent->status, 303) << sent->body;
  const std::string location = sent->get_header_value("Location");
  EXPECT_TRUE(location.starts_with(fmt::format("/Mobile/AddWork?userId={}&schoolId=301&client_id=10018&done=",
                                               teacher.userId)))
      << location;
  // This checks that a reply came, not that the work was taken; the count of two below shows that.
  // Today is still a valid deadline.
  ASSERT_TRUE(post(teacher.userId, {{"classId", "8101"}, {"title", "口算练习"}, {"content", "第12页"},
                                    {"deadline", dayFromToday(0)}}));

  const auto works = site->worksOf(teacher.userId, "301");
  ASSERT_EQ(works.size(), 2u);
  EXPECT_EQ(works[0].title, "口算练习");
  EXPECT_EQ(works[1].className, "四年级一班");
  EXPECT_EQ(works[1].deadline, dayFromToday(2));

  httplib::Client web("127.0.0.1", server->endpoints().webPort);
  // Fetched after the second work was sent, so the notice has to come from the id in `done` and
  // not from the latest work.
  auto after = web.Get(location);
  ASSERT_TRUE(after);
  EXPECT_TRUE(contains(after->body, "作业已布置：背诵古诗（四年级一班，" + dayFromToday(2) + " 截止）"));
  const auto newer = after->body.find("口算练习");
  // Looks for the content, not the title: the title 背诵古诗 also stands in the notice, and finding it
  // there would say nothing about its place in the list.
  const auto older = after->body.find("背诵《静夜思》");
  // npos is the largest value, so a missing older work would pass the "less than" check below;
  // both finds are checked first.
  EXPECT_NE(newer, std::string::npos);
  EXPECT_NE(older, std::string::npos);
  EXPECT_LT(newer, older) << "newest first";
  // Another teacher's "done" names nothing.
  auto someoneElses = get(teacher.userId, "301", "10018", "&done=999");
  ASSERT_TRUE(someoneElses);
  EXPECT_FALSE(contains(someoneElses->body, "作业已布置"));
}

// A work that fails a check comes back as the form, what was typed kept
// (escaped), with the reason; nothing is kept.
TEST_F(SchoolSiteHomeworkTest, AWorkThatFailsACheckComesBackWithItsReason) {
  struct Case {
    const char* classId;
    std::string title, content, deadline;
    const char* reason;
  };
  std::string title41;
  for (int i = 0; i < 41; ++i) title41 += "字";
  // Each row spoils one field of an otherwise valid work, so the reason can come from that field
  // alone. The 30th of February has the right shape but is no date, and gets the same reason as a
  // word.
  const Case cases[] = {
      {"8103", "作业", "内容", dayFromToday(1), "请选择您任教的班级。"},  // a parent there, not a teacher
      {"9999", "作业", "内容", dayFromToday(1), "请选择您任教的班级。"},
      {"8101", "", "内容", dayFromToday(1), "请填写作业标题。"},
      {"8101", title41, "内容", dayFromToday(1), "作业标题不能超过40个字。"},
      {"8101", "作业", "", dayFromToday(1), "请填写作业内容。"},
      {"8101", "作业", "内容", "2026-02-30", "截止日期的格式是 2026-01-31。"},
      {"8101", "作业", "内容", "明天", "截止日期的格式是 2026-01-31。"},
      {"8101", "作业", "内容", dayFromToday(-1), "截止日期不能早于今天。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason + std::string(" ") + c.deadline);
    auto sent = post(teacher.userId, {{"classId", c.classId}, {"title", c.title}, {"content", c.content},
                                      {"deadline", c.deadline}});
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 400);
    EXPECT_TRUE(contains(sent->body, std::string("<div class='error'>") + c.reason + "</div>")) << sent->body;
    EXPECT_TRUE(contains(sent->body, "<form method='post'"));
  }
  // The empty content makes the check fail, which is what brings the typed title back in the form.
  auto typed = post(teacher.userId, {{"classId", "8101"}, {"title", "<script>alert('x')</script>"}, {"content", ""},
                                     {"deadline", dayFromToday(1)}});
  ASSERT_TRUE(typed);
  // The attribute is closed by a single quote, so the quotes in the title must be escaped as well
  // as the angle brackets, or the value would end at alert(.
  EXPECT_TRUE(contains(typed->body, "value='&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;'"));
  EXPECT_FALSE(contains(typed->body, "<script>"));
  // Covers the eight rows above and the post with markup: none of the nine left a work behind.
  EXPECT_TRUE(site->worksOf(teacher.userId, "301").empty());
}

// Parents and pupils are told that only teachers assign, and cannot post a
// work either; an unknown user, another school or another client id get a
// page that says so.
TEST_F(SchoolSiteHomeworkTest, OnlyATeacherOfTheSchoolGetsTheForm) {
  struct Case {
    std::int64_t userId;
    std::string schoolId, clientId;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {parent.userId, "301", "10018", 403, "王妈妈，布置作业只对老师开放。"},
      {pupil.userId, "301", "10018", 403, "王小明，布置作业只对老师开放。"},
      {teacher.userId, "302", "10018", 403, "您还没有加入这所学校"},
      {teacher.userId, "", "10018", 403, "您还没有加入这所学校"},
      {teacher.userId, "301", "10019", 400, "未知的应用"},
      {987654, "301", "10018", 404, "找不到这位用户"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    auto page = get(c.userId, c.schoolId, c.clientId);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, c.status);
    EXPECT_TRUE(contains(page->body, c.says)) << page->body;
    EXPECT_FALSE(contains(page->body, "<form"));
  }
  // Posts without opening the form, with valid fields and a class the parent belongs to, so the
  // refusal rests on the role.
  auto sent = post(parent.userId, {{"classId", "8101"}, {"title", "作业"}, {"content", "内容"},
                                   {"deadline", dayFromToday(1)}});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 403);
  EXPECT_TRUE(site->worksOf(parent.userId, "301").empty());
}

}  // namespace
