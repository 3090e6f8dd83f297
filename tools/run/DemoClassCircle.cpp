/*
 * Fills the class circle with posts, some dated back from the moment of seeding so that they look
 * recent whenever the demo starts. The teacher's notice is posted first because the comments, the
 * likes and the father's forward all need the id it is given.
 */
#include "tools/run/DemoClassCircle.h"

#include <chrono>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/PictureRoutes.h"
#include "tools/backend/http/routes/ClassCircleRoutes.h"

void DemoClassCircle::seed(backend::HttpBackend& http, const Person& teacher, const Person& mother,
                           const Person& father, const Person& pupil) {
  auto routes = backend::ClassCircleRoutes::install(http);
  for (const char* topic : {"春游", "科技节", "读书月"}) routes->addTopic(topic);
  using namespace std::chrono;
  const long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const long long hour = 3600 * 1000;
  // Gives a post's extra fields, its date as a string of milliseconds since the epoch: 26 * hour
  // puts the notice 93,600,000 ms back, and hour / 2 puts the pupil's post 30 minutes back.
  auto at = [now](long long ago) { return rt::Json{{"createDate", std::to_string(now - ago)}}; };

  const auto notice =
      routes->addPost(teacher.userId, teacher.name, "#春游# 下周三去西湖春游，请家长给孩子准备好水和午饭。", at(26 * hour));
  const long long noticeId = rt::longLongValue(notice["Id"]);
  routes->addComment(mother.userId, mother.name, noticeId, "收到，谢谢林老师！");
  routes->addComment(father.userId, father.name, noticeId, "孩子很期待");
  routes->setLike(mother.userId, noticeId, false);
  routes->setLike(pupil.userId, noticeId, false);

  // Starts from the date object so that the pictures are added beside createDate in the same extra
  // fields.
  rt::Json photos = at(5 * hour);
  // Two drawn pictures on the image host.
  auto pictures = backend::PictureRoutes::install(http);
  photos["pictures"] = rt::Json::array(
      {pictures->putPicture("class-circle/robot.png", backend::AvatarPainter::paint("user", "9101", "机器人")),
       pictures->putPicture("class-circle/bridge.png", backend::AvatarPainter::paint("user", "9102", "纸桥"))});
  routes->addPost(mother.userId, mother.name, "#科技节# 孩子们的作品真有创意。", photos);
  routes->addForward(father.userId, father.name, noticeId, "大家别忘了");
  routes->addPost(pupil.userId, pupil.name, "#读书月# 我读完了《小王子》。", at(hour / 2));
}
