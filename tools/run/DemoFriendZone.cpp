/*
 * Seeds the friend zone with two posts by the teacher and one by the mother, and has both parents
 * answer the teacher's second post. Pictures are stored first because the photo post carries their
 * addresses. The notice sink is connected last, which keeps the seeded answers from being pushed
 * as notices.
 */
#include "tools/run/DemoFriendZone.h"

#include <string>
#include <tuple>

#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/http/routes/PictureRoutes.h"
#include "tools/backend/im/FriendZoneNoticePush.h"
#include "tools/backend/im/ImBackend.h"

void DemoFriendZone::seed(backend::HttpBackend& http, backend::ImBackend& im, std::int64_t teacher,
                          std::int64_t mother, std::int64_t father) {
  auto routes = backend::FriendZoneRoutes::install(http);
  // Two drawn pictures on the image host: the teacher's page shows them as a
  // tile, which opens the post's photo pager.
  auto pictures = backend::PictureRoutes::install(http);
  rt::Json photos = rt::Json::array();
  for (const auto& [file, id, name] : {std::tuple{"spring-trip.png", "9201", "春游"}, {"kite.png", "9202", "风筝"}}) {
    const std::string url = pictures->putPicture(std::string("friend-zone/") + file, backend::AvatarPainter::paint("user", id, name));
    // The same address serves as full picture and thumbnail; no smaller copy is made.
    photos.push_back({{"url", url}, {"thumbnail", url}, {"size", "640x480"}});
  }
  routes->addPost(teacher, "去年春游的照片。", {{"type", 1}, {"urlList", photos}});
  const auto notice = routes->addPost(teacher, "下周三春游，请给孩子带好水和午饭。");
  // Both answers below attach to the post through this id, so the post has to be added before
  // them.
  const std::string noticeId = notice["messageID"];
  routes->addChild(mother, 2, noticeId, "收到，谢谢林老师！");
  routes->addChild(father, 3, noticeId, "");
  routes->addPost(mother, "孩子们的科技节作品，真有创意。",
                  {{"type", 4},
                   {"title", "科技节作品展"},
                   {"urlList", rt::Json::array({{{"url", http.endpoints().webBaseURL() + "/pages/essay"},
                                                 {"thumbnail", ""}}})}});
  // From now on a comment or praise by someone else reaches the author.
  routes->setNoticeSink([&im](std::int64_t author, const std::string& text) {
    backend::pushFriendZoneNotice(im, static_cast<std::uint32_t>(author), text);
  });
}
