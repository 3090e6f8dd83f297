#include "tools/run/DemoWorld.h"

#include <chrono>
#include <utility>
#include <vector>

#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "proto/ChatContent.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/MockExamRoutes.h"
#include "tools/backend/http/routes/SchoolHomework.h"
#include "tools/backend/http/routes/UploadedFileRoutes.h"
#include "tools/backend/http/routes/TeacherRoutes.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/run/DemoCompetitions.h"
#include "tools/run/DemoPaperReview.h"
#include "tools/run/DemoSpaces.h"
#include "tools/run/DemoTeacherHomework.h"
#include "tools/run/DemoTeacherAssign.h"
#include "tools/run/DemoClassCircle.h"
#include "tools/run/DemoTeacherReview.h"
#include "tools/run/DemoFriendZone.h"
#include "tools/run/DemoHomework.h"
#include "tools/run/DemoMockExam.h"
#include "tools/run/DemoReadAloud.h"

namespace run {

namespace {

constexpr int kStudent = 1;
constexpr int kTeacher = 2;
constexpr int kParent = 4;
constexpr int kMale = 1;
constexpr int kFemale = 0;
// Family relation codes: what the person in the row is to the list's owner.
constexpr int kMotherRelation = 102;
constexpr int kSonRelation = 105;
constexpr std::int64_t kSchoolId = 301;
constexpr const char* kSchoolName = "实验小学";
constexpr const char* kClassId = "8101";
constexpr const char* kClassName = "三年级二班";
const std::string kGroupId = std::to_string(DemoWorld::kClassGroupId);
constexpr const char* kGroupName = "三年级二班家校群";
constexpr const char* kDiscussionId = "9901";
constexpr const char* kDiscussionName = "周末科技馆";
// Pages of the school's site, served by the stand-in's web host.
constexpr const char* kCalendarPath = "/pages/calendar";
constexpr const char* kEssayPath = DemoWorld::kEssayPath;
constexpr const char* kHomeworkPath = "/pages/homework";
constexpr const char* kHomeworkHtml =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'>"
    "<title>语文作业</title></head><body style='font-family:sans-serif;padding:8px'><h2>本周语文作业</h2>"
    "<p>1. 朗读第五课《秋天的雨》三遍。</p><p>2. 抄写本课生字，每个两遍。</p>"
    "<p>3. 写一篇一百字的日记，题目自拟。</p><p>周五交。</p></body></html>";
constexpr const char* kCalendarHtml =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'>"
    "<title>校历</title></head><body style='font-family:sans-serif;padding:8px'><h2>实验小学校历</h2>"
    "<p>九月一日 开学典礼</p><p>十月一日至七日 国庆假期</p><p>一月二十日 期末考试</p></body></html>";
constexpr const char* kEssayHtml =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'>"
    "<title>我的周末</title></head><body style='font-family:sans-serif;padding:8px'><h2>我的周末</h2>"
    "<p>星期六，爸爸妈妈带我去了科技馆。我看到了恐龙的化石，还坐了模拟飞船。</p></body></html>";
// Notice types of the relation requests: a friend request, a request to join a group.
constexpr int kFriendRequest = 501;
constexpr int kGroupJoinRequest = 104;
// The chat application both ends of a personal message use.
constexpr std::uint32_t kChatAppId = 2001;
constexpr std::uint32_t kPersonalMessage = 1001;

struct Member {
  const char* account;
  const char* name;
  const char* role;
  int sex;
  int userRole;
};

const Member kMembers[] = {
    {"teacher", "林老师", "teacher of 三年级二班", kFemale, kTeacher},
    {"parent", "王妈妈", "parent, mother of the pupil", kFemale, kParent},
    {"parent2", "李爸爸", "parent of another pupil of the class", kMale, kParent},
    {"pupil", "王小明", "pupil of 三年级二班", kMale, kStudent},
};

backend::BackendUser userFor(const Member& member) {
  backend::BackendUser user;
  user.userName = member.account;
  user.password = DemoWorld::kPassword;
  user.realName = member.name;
  user.sex = member.sex;
  user.schools =
      rt::Json::array({{{"schoolId", std::to_string(kSchoolId)},
                        {"schoolName", kSchoolName},
                        {"schoolAvatar", ""},
                        {"schoolMaster", "林老师"},
                        {"areaCode", "0571"},
                        {"phone", "0571-5550100"},
                        {"classList", rt::Json::array({{{"classId", kClassId},
                                                        {"className", kClassName},
                                                        {"userRole", member.userRole}}})}}});
  return user;
}

rt::Json personEntry(const backend::BackendUser& user, int userRole) {
  return rt::Json{{"userId", user.userId},
                  {"userName", user.realName},
                  {"realName", user.realName},
                  {"sex", std::to_string(user.sex)},
                  {"userRole", userRole}};
}

// A personal message waiting, unread, for its recipient: `content` is its
// content's bytes. Its id is the same in every run, so a phone kept from an
// earlier run that gets it again stores it once.
void storeMessage(backend::ImBackend& im, const std::string& messageID, const backend::BackendUser& from,
                  const backend::BackendUser& to, const std::string& content, std::uint32_t sentAt) {
  backend::ImStoredMessage stored;
  stored.messageID = messageID;
  stored.senderUserId = static_cast<std::uint32_t>(from.userId);
  stored.senderTermType = 2;
  stored.acceptors = {static_cast<std::uint32_t>(to.userId)};
  stored.fromAppId = stored.toAppId = kChatAppId;
  stored.messageType = kPersonalMessage;
  stored.content = content;
  stored.createTime = sentAt;
  im.directory().saveMessage(stored);
}

void storeText(backend::ImBackend& im, const std::string& messageID, const backend::BackendUser& from,
               const backend::BackendUser& to, const std::string& text, std::uint32_t sentAt) {
  auto model = SVTextChatMessaegModel::create();
  model->content = text;
  model->description = text;
  const auto content = ChatMessageCoder::encode(*model);
  if (content.ok()) storeMessage(im, messageID, from, to, *content, sentAt);
}

// A homework notice: the client receives these and never sends them, so the
// content is built here from its wire form.
void storeHomeworkNotice(backend::ImBackend& im, const std::string& messageID, const backend::BackendUser& from,
                         const backend::BackendUser& to, const std::string& pageURL, std::uint32_t sentAt) {
  wire::WorkNotice notice;
  notice.set_title("本周语文作业");
  notice.set_description("朗读第五课，抄写生字，写一篇日记，周五交。");
  notice.set_contenturl(pageURL);
  notice.set_publishtime(sentAt);
  notice.set_finishtime(static_cast<std::int64_t>(sentAt) + 4 * 24 * 3600);
  const auto content =
      wire::ChatContent::encode(wire::ContentType::WorkNotice, notice, notice.title(), notice.description(), "");
  if (content.ok()) storeMessage(im, messageID, from, to, *content, sentAt);
}

// A mobile broadcast of the school (one article), from the teacher: its
// bubble opens the broadcast's own page.
void storeBroadcast(backend::ImBackend& im, const std::string& messageID, const backend::BackendUser& from,
                    const backend::BackendUser& to, std::uint32_t sentAt) {
  wire::ArticleList list;
  auto* article = list.add_articles();
  article->set_title("校园广播：运动会");
  article->set_description("本周五下午学校举行秋季运动会，请同学们穿运动服、带水杯。");
  article->set_publishtime(std::to_string(sentAt));
  const auto content =
      wire::ChatContent::encode(wire::ContentType::MobileBroadcast, list, article->title(), article->description(), "");
  if (content.ok()) storeMessage(im, messageID, from, to, *content, sentAt);
}

}  // namespace

void DemoWorld::joinGroups(backend::ImBackend& im, std::shared_ptr<backend::RelationRoutes> relations) {
  im.directory().shareGroups({[relations](std::uint32_t userId) { return relations->imGroupsOf(userId); },
                              [relations](std::uint32_t groupId) { return relations->imMembersOf(groupId); }});
}

std::vector<DemoPerson> DemoWorld::seed(backend::HttpBackend& http, backend::ImBackend& im, bool englishOpen) {
  im.directory().shareAccounts(http.sharedData());
  std::vector<backend::BackendUser> users;
  std::vector<DemoPerson> people;
  for (const auto& member : kMembers) {
    users.push_back(http.data().addUser(userFor(member)));
    people.push_back({member.account, kPassword, member.name, member.role, users.back().userId});
  }
  // The me tab's profile: a birthday, an area (杭州市西湖区) and a signature each.
  const std::vector<std::pair<const char*, const char*>> profiles{
      {"454723200", "认真教好每一堂课"}, {"536457600", "陪孩子一起长大"}, {"505008000", "周末带孩子去爬山"},
      {"1262347200", "我最喜欢科学课"}};
  for (std::size_t i = 0; i < users.size() && i < profiles.size(); ++i) {
    http.data().updateProfile(users[i].userId, {{"birthday", profiles[i].first},
                                                {"nowAddress", "330106"},
                                                {"myselfIntroduce", profiles[i].second}});
  }
  const auto& teacher = users[0];
  const auto& mother = users[1];
  // The mother has bound her phone number: her add-friend screen's phone
  // contacts open her phone book rather than the binding form.
  http.data().updateProfile(mother.userId, {{"mobile", "13812345678"}});
  const auto& father = users[2];
  const auto& pupil = users[3];

  auto relations = backend::RelationRoutes::install(http);
  joinGroups(im, relations);
  rt::Json members = rt::Json::array();
  for (std::size_t i = 0; i < users.size(); ++i)
    members.push_back(personEntry(users[i], kMembers[i].userRole));
  relations->setClassMembers(kClassId, members);
  for (std::size_t i = 0; i < users.size(); ++i) {
    relations->setClasses(
        users[i].userId,
        rt::Json::array({{{"classId", kClassId},
                          {"className", kClassName},
                          {"classType", "1"},
                          {"classMemberNum", std::to_string(users.size())},
                          {"school", {{"schoolId", kSchoolId}, {"schoolName", kSchoolName}}}}}));
  }
  // Friends: the parents with each other and with the teacher.
  const std::pair<std::size_t, std::size_t> friendships[] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& [a, b] : friendships) {
    relations->addFriend(users[a].userId, personEntry(users[b], kMembers[b].userRole), 1);
    relations->addFriend(users[b].userId, personEntry(users[a], kMembers[a].userRole), 1);
  }
  // Family: the mother and her child.
  rt::Json motherEntry = personEntry(mother, kParent);
  motherEntry["relationRole"] = kMotherRelation;
  relations->setFamily(pupil.userId, rt::Json::array({motherEntry}));
  rt::Json childEntry = personEntry(pupil, kStudent);
  childEntry["relationRole"] = kSonRelation;
  relations->setFamily(mother.userId, rt::Json::array({childEntry}));
  relations->setPublics(
      1, rt::Json::array({{{"publicId", 6001}, {"publicName", "学校通知"}, {"type", "1"}}}));
  relations->setPublics(
      2, rt::Json::array({{{"publicId", 6002}, {"publicName", "英语每日一句"}, {"type", "2"}}}));
  // The service account's menu: a page behind "校历", a click item beside it.
  http.putResource(kCalendarPath, kCalendarHtml);
  http.putResource(kEssayPath, kEssayHtml);
  const std::string calendarPage = http.endpoints().webBaseURL() + kCalendarPath;
  // The reply's "data" is the list of entries, as the client's menu list reads it.
  relations->setMenus("6001", rt::Json::array({{{"name", "校历"}, {"type", "view"}, {"url", calendarPage}},
                                               {{"name", "签到"}, {"type", "click"}, {"key", "SIGN"}}}));
  // A group of the whole class, owned by the teacher, and a discussion of
  // the grown-ups.
  rt::Json groupMembers = rt::Json::array();
  for (std::size_t i = 0; i < users.size(); ++i) {
    groupMembers.push_back(personEntry(users[i], kMembers[i].userRole));
    relations->setGroups(users[i].userId,
                         rt::Json::array({{{"groupId", kGroupId}, {"groupName", kGroupName},
                                           {"count", std::to_string(users.size())},
                                           {"creatorId", teacher.userId}, {"groupType", "1"}}}));
  }
  relations->setGroupMembers(kGroupId, groupMembers);
  rt::Json discussMembers = rt::Json::array();
  for (const auto* user : {&teacher, &mother, &father}) {
    discussMembers.push_back({{"userId", user->userId}, {"userName", user->realName},
                              {"role", user == &teacher ? "3" : "1"}});
    relations->setDiscussions(user->userId,
                              rt::Json::array({{{"groupId", kDiscussionId}, {"groupName", kDiscussionName},
                                                {"count", 3}, {"creatorId", teacher.userId}}}));
  }
  relations->setDiscussionMembers(kDiscussionId, discussMembers);
  // Requests waiting for an answer: a friend request for everyone but the
  // father, who asks; and his request to join the teacher's group.
  for (const auto* owner : {&teacher, &mother, &pupil}) {
    relations->addNotice(owner->userId,
                         {{"msgId", "demo-request-" + std::to_string(owner->userId)},
                          {"msgTitle", father.realName},
                          {"msgType", kFriendRequest},
                          {"msgTime", 1000},
                          {"msgDesc", {{"verifyMsg", "我是" + father.realName}}},
                          {"optUsers", rt::Json::array({personEntry(father, kParent)})},
                          {"reoptUsers", rt::Json::array({personEntry(father, kParent)})}});
  }
  relations->addNotice(teacher.userId,
                       {{"msgId", "demo-join-" + std::to_string(father.userId)},
                        {"msgTitle", father.realName + "申请加入" + kGroupName},
                        {"msgType", kGroupJoinRequest},
                        {"msgTime", 1001},
                        {"msgDesc", {{"qunId", std::stoll(kGroupId)}, {"qunName", kGroupName}, {"qunType", 1},
                                     {"verifyMsg", "我是" + father.realName}}},
                        {"optUsers", rt::Json::array({personEntry(father, kParent)})},
                        {"reoptUsers", rt::Json::array({personEntry(father, kParent)})}});

  DemoSpaces::fill(http, relations, users);
  DemoCompetitions::fill(http, users, kSchoolId, std::stoi(kClassId));

  auto search = backend::RelationSearchRoutes::install(http);
  for (std::size_t i = 0; i < users.size(); ++i) {
    search->addPerson(
        {{"userId", users[i].userId}, {"userName", users[i].realName}, {"sex", users[i].sex}});
  }
  search->addSchool({{"schoolId", kSchoolId}, {"schoolName", kSchoolName}, {"periodID", 1}});
  search->addClass(
      {{"classId", std::stoll(kClassId)}, {"className", kClassName}, {"schoolId", kSchoolId}});
  // A class of the school that none of the demo people is in, found by its id to ask to join.
  search->addClass({{"classId", 8102}, {"className", "三年级一班"}, {"schoolId", kSchoolId}});

  // Conversations, oldest first, a minute apart, ending an hour ago.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  std::uint32_t at = static_cast<std::uint32_t>(now - 3600 - 8 * 60);
  const struct {
    const backend::BackendUser* from;
    const backend::BackendUser* to;
    const char* text;
  } conversation[] = {
      {&teacher, &mother, "王妈妈您好，明天下午三点开家长会，请准时参加。"},
      {&mother, &teacher, "好的林老师，我会准时到。"},
      {&teacher, &mother, "小明这周的作文写得很好，请多鼓励他。作文在这里："},
      {&father, &mother, "周末一起带孩子去科技馆吗？"},
      {&mother, &father, "好呀，周六上午九点校门口见。"},
      {&pupil, &mother, "妈妈，我今天数学考了一百分！"},
      {&father, &teacher, "林老师，我家孩子明天请假一天。"},
      {&teacher, &pupil, "小明，记得明天带美术课的彩笔。"},
      {&mother, &teacher, "谢谢林老师，我这就去看看。"},
  };
  int number = 0;
  const std::string essayPage = http.endpoints().webBaseURL() + kEssayPath;
  for (const auto& line : conversation) {
    std::string text = line.text;
    if (text.ends_with("：")) text += essayPage;  // a link to a page of the school's site
    storeText(im, "demo-" + std::to_string(++number), *line.from, *line.to, text, at += 60);
  }
  // The week's homework notice from the teacher, to the mother and the pupil:
  // its bubble opens the notice's page.
  http.putResource(kHomeworkPath, kHomeworkHtml);
  at += 60;
  for (const auto* to : {&mother, &pupil})
    storeHomeworkNotice(im, "demo-homework-" + std::to_string(to->userId), teacher, *to,
                        http.endpoints().webBaseURL() + kHomeworkPath, at);
  // The school's broadcast to the pupil, the newest of that conversation.
  storeBroadcast(im, "demo-broadcast-" + std::to_string(pupil.userId), teacher, pupil, at += 60);
  DemoFriendZone::seed(http, im, teacher.userId, mother.userId, father.userId);
  // The class circle, after the friend zone (its routes serve the publishing paths).
  DemoClassCircle::seed(http, {teacher.userId, people[0].name}, {mother.userId, people[1].name},
                        {father.userId, people[2].name}, {pupil.userId, people[3].name});

  // The English module: the teacher and the pupil use it (the parents are no
  // module users); the pupil has open homework and some practice behind them.
  auto english = backend::EnglishRoutes::install(http);
  english->addAccount({teacher.userId, people[0].name, kPassword, static_cast<int>(kSchoolId), 2, "", ""});
  english->addAccount({pupil.userId, people[3].name, kPassword, static_cast<int>(kSchoolId), 1, "", ""});
  // The module's "not opened" answer.
  if (!englishOpen) english->setSchoolState(static_cast<int>(kSchoolId), 201);
  english->setData("/v2/speeking/get_count_studentwork_by_uid", pupil.userId, 2);
  english->setData("/v2/simulation/get_count_work", pupil.userId, 1);
  english->setData("/v2/common/get_usertimerank", pupil.userId, {{"workTime", 5025000}});
  DemoHomework::seed(*english, pupil.userId);
  // The mock exam the pupil sits (before the read-aloud audio, whose file-host pattern comes later).
  auto exams = DemoMockExam::seed(http, english, pupil.userId);
  // The paragraph the pupil practises, with its reference audio.
  DemoReadAloud::seed(http, *english, pupil.userId);
  // The module's user information, which gives the side menu its avatar.
  backend::EnglishAccountRoutes::install(http, english);
  // The teacher's side: picture and not-marked counts.
  backend::TeacherRoutes::install(http, english);
  english->setData(backend::TeacherRoutes::kReadingNotMarkedPath, teacher.userId, 2);
  english->setData(backend::TeacherRoutes::kMockExamNotMarkedPath, teacher.userId, 1);
  // The teacher's books to assign from.
  DemoTeacherHomework::seed(http, *english, teacher.userId);
  // What the teacher assigns from: units, papers and classes.
  auto assign = DemoTeacherAssign::seed(http, english, teacher.userId);
  // The teacher's published works to review and mark.
  auto review = DemoTeacherReview::seed(http, english, teacher.userId, people[3].name);
  // What the teacher publishes reaches the pupil's group; what the pupil hands in, the teacher.
  auto school = backend::SchoolHomework::install(
      {english, review, assign, exams,
       http.endpoints().imageBaseURL() + backend::UploadedFileRoutes::kPathPrefix, DemoMockExam::kHomeworkId});
  school->addPupil(DemoTeacherAssign::kPupilGroup, pupil.userId);
  // The pupil's answered mock exam, to review from the mock-exam list.
  DemoPaperReview::seed(http, exams);
  return people;
}

}  // namespace run
