// What every client of one stand-in reads alike: routes that answer for as
// long as the stand-in runs, one clock, and authors as their profiles have
// them.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/ClassCircleRoutes.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/http/routes/GroupScreenRoutes.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"

namespace {

long long machineMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

backend::BackendUser member(const char* account, const char* name, int sex, int classRole) {
  backend::BackendUser user;
  user.userName = account;
  user.password = "pw";
  user.realName = name;
  user.sex = sex;
  user.schools = rt::Json::array({{{"schoolId", "301"},
                                   {"schoolName", "实验小学"},
                                   {"classList", rt::Json::array({{{"classId", "8101"}, {"userRole", classRole}}})}}});
  return user;
}

class StandInRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
    teacher = server->data().addUser(member("teacher", "林老师", 0, 2));
    parent = server->data().addUser(member("parent", "王妈妈", 0, 4));
  }

  // The reply envelope of an API call made as the teacher.
  rt::Json get(const std::string& path, httplib::Params params) {
    httplib::Client api("127.0.0.1", server->endpoints().apiPort);
    params.insert({{"client_id", "100018"}, {"access_token", teacher.accessToken}, {"termtype", "2"},
                   {"scope", "all"}, {"oauth_version", "2.0"}, {"openid", teacher.openId}});
    auto reply = api.Get(httplib::append_query_params(path, params));
    EXPECT_TRUE(reply) << path;
    return reply ? rt::Json::parse(reply->body, nullptr, false) : rt::Json();
  }

  std::unique_ptr<backend::HttpBackend> server;
  backend::BackendUser teacher, parent;
};

// A seeder fills the routes and lets its handle go; the routes still answer
// (they answered "gone", which a class page showed in an alert), and a class
// carries its creation date in milliseconds.
TEST_F(StandInRoutesTest, SeededRoutesAnswerAfterTheSeederLetsGo) {
  const long long before = machineMillis();
  {
    auto search = backend::RelationSearchRoutes::install(*server);
    search->addClass({{"classId", 8101}, {"className", "三年级二班"}, {"schoolId", 301}});
    backend::GroupScreenRoutes::install(*server)->addGroup({{"groupId", "500"}, {"groupName", "数学兴趣组"}});
  }
  const long long after = machineMillis();

  const rt::Json classReply = get("/v2/classes/single", {{"classId", "8101"}});
  EXPECT_EQ(classReply.value("errcode", -1), 0) << classReply.dump();
  const rt::Json& info = classReply["data"];
  EXPECT_EQ(rt::stringValue(rt::valueForKey(info, "className")), "三年级二班");
  const long long created = rt::longLongValue(rt::valueForKey(info, "createDate"));
  EXPECT_GE(created, before);
  EXPECT_LE(created, after);

  const rt::Json groupReply = get("/v2/groups/get_group_info", {{"groupId", "500"}});
  EXPECT_EQ(groupReply.value("errcode", -1), 0) << groupReply.dump();
}

// Friend-zone items, class-circle posts and comments are dated by the
// machine's clock (the friend zone's own clock started in 2023), and items
// written in one millisecond still sort in the order written.
TEST_F(StandInRoutesTest, EveryRouteDatesByTheMachinesClock) {
  auto friendZone = backend::FriendZoneRoutes::install(*server);
  auto circle = backend::ClassCircleRoutes::install(*server);
  const long long before = machineMillis();
  const rt::Json first = friendZone->addPost(teacher.userId, "明天春游");
  const rt::Json second = friendZone->addPost(teacher.userId, "记得带水");
  const rt::Json post = circle->addPost(teacher.userId, "林老师", "今天的作业");
  const rt::Json comment = circle->addComment(parent.userId, "王妈妈", rt::longLongValue(post["Id"]), "收到");
  const long long after = machineMillis();

  const struct {
    const char* what;
    long long time;
  } dates[] = {
      {"a friend-zone post", rt::longLongValue(rt::valueForKey(first, "time"))},
      {"a class-circle post", rt::longLongValue(rt::valueForKey(post, "createDate"))},
      {"a class-circle comment", rt::longLongValue(rt::valueForKey(comment, "createDate"))},
  };
  for (const auto& date : dates) {
    EXPECT_GE(date.time, before) << date.what;
    // Never repeating, the clock may run a little ahead of the machine's when
    // many entries are made within a millisecond; a minute is far from 2023.
    EXPECT_LE(date.time, after + 60'000) << date.what;
  }
  EXPECT_GT(rt::longLongValue(second["time"]), rt::longLongValue(first["time"]));
}

// A class-circle post names its author as the profile has it: a woman
// teacher is female with the teacher's role, a mother the parent's role.
TEST_F(StandInRoutesTest, ClassCirclePostsCarryTheirAuthorsProfile) {
  auto circle = backend::ClassCircleRoutes::install(*server);
  const struct {
    const backend::BackendUser* author;
    const char* role;
  } cases[] = {{&teacher, "2"}, {&parent, "4"}};
  for (const auto& c : cases) {
    const rt::Json post = circle->addPost(c.author->userId, c.author->realName, "你好");
    EXPECT_EQ(rt::stringValue(post["sex"]), "0") << c.author->realName;
    EXPECT_EQ(rt::stringValue(post["userRole"]), c.role) << c.author->realName;
    EXPECT_EQ(rt::stringValue(post["avatar"]), rt::stringValue(c.author->profile["avatar"])) << c.author->realName;
    EXPECT_EQ(rt::stringValue(post["schoolName"]), "实验小学") << c.author->realName;
  }
}

// The discover tab's poll leaves "time" out until the class circle was
// loaded once: every post by another is new then, and none of the asker's.
TEST_F(StandInRoutesTest, TheNewestClassPostNeedsNoTime) {
  auto circle = backend::ClassCircleRoutes::install(*server);
  auto newest = [&](const backend::BackendUser& asker, httplib::Params params) {
    httplib::Client api("127.0.0.1", server->endpoints().apiPort);
    const httplib::Params oauth = {{"client_id", "100018"}, {"access_token", asker.accessToken}, {"termtype", "2"},
                                   {"scope", "all"},        {"oauth_version", "2.0"},          {"openid", asker.openId}};
    params.insert({{"filter", "class"}, {"fid", "0"}});
    auto reply = api.Post(httplib::append_query_params("/v2/t/new", oauth), params);
    EXPECT_TRUE(reply);
    const rt::Json envelope = reply ? rt::Json::parse(reply->body, nullptr, false) : rt::Json();
    EXPECT_EQ(rt::intValue(rt::valueForKey(envelope, "errcode")), 0) << envelope.dump();
    return rt::valueForKey(envelope, "data");
  };
  (void)circle->addPost(parent.userId, parent.realName, "值日表");
  const rt::Json forTeacher = newest(teacher, {});
  EXPECT_EQ(rt::stringValue(rt::valueForKey(forTeacher, "txt")), "值日表") << forTeacher.dump();
  EXPECT_FALSE(rt::stringValue(rt::valueForKey(forTeacher, "createDate")).empty());
  EXPECT_TRUE(rt::valueForKey(newest(parent, {}), "uid").is_null()) << "the asker's own post is not new to her";
  EXPECT_TRUE(rt::valueForKey(newest(teacher, {{"time", std::to_string(machineMillis() + 60000)}}), "uid").is_null());
}

// Numbers a client echoes from a reply it was sent (a rewritten time of
// 9.3e18, a count past any page) are refused or bounded, never converted
// past the integers the routes use.
TEST_F(StandInRoutesTest, NoticeNumbersPastWholeNumbersAreRefused) {
  (void)backend::RelationRoutes::install(*server);
  auto errcode = [&](const char* time, const char* count) {
    return rt::intValue(rt::valueForKey(get("/v3/notice/get_my_notice", {{"time", time}, {"count", count}, {"type", "1"}}),
                                        "errcode"));
  };
  EXPECT_EQ(errcode("0", "20"), 0);
  EXPECT_EQ(errcode("9.3e18", "20"), backend::kErrcodeBadRequest);
  EXPECT_EQ(errcode("inf", "20"), backend::kErrcodeBadRequest);
  EXPECT_EQ(errcode("0", "1e12"), 0) << "a count past any page reads as the largest page";
}

}  // namespace
