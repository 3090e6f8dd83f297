/*
 * Gives each person passed in a personal space with content to browse: five blog entries, one
 * album, a comment with its reply, and board messages. The pictures are drawn in memory, encoded
 * as PNG and handed to the picture routes, and the address that comes back goes into the album's
 * photo list. Entries, comments and messages are keyed by the owner's user id, so people must
 * already have their ids. Times are offsets from one clock reading, which keeps their order
 * consistent.
 */
#include "tools/run/DemoSpaces.h"

#include <chrono>
#include <string>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/FeedbackRoutes.h"
#include "tools/backend/http/routes/PictureRoutes.h"
#include "tools/backend/http/routes/SpaceRoutes.h"

namespace run {
namespace {

// A picture of a coloured sky over a hill with its caption, as PNG bytes.
std::string picture(int index, const std::string& caption) {
  const double width = 480, height = 360;
  ui::GraphicsContext context({width, height}, 1, true);
  // The shade takes one of five values from 0 to 160. At 160 the colour parts below stay within 0
  // to 255: the sky is 200, 220, 80 and the hill's red reaches 240. A larger step has to be
  // checked against both the sums and the subtractions.
  const int shade = 40 * (index % 5);
  context.setFillColor(ui::Color::rgb255(120 + shade / 2, 180 + shade / 4, 240 - shade));
  context.beginPath();
  context.addRect({0, 0, width, height});
  context.fillPath();
  context.setFillColor(ui::Color::rgb255(250, 200 - shade, 80));
  context.beginPath();
  // The sun moves 30 left per index and starts again after four pictures, while the shade starts
  // again after five, so the eight pictures of an album all differ: index 7 has shade 80 and the
  // sun at x 250.
  context.addEllipseInRect({340.0 - 30 * (index % 4), 40, 80, 80});
  context.fillPath();
  context.setFillColor(ui::Color::rgb255(80 + shade, 150, 90));
  context.beginPath();
  // Wider and taller than the canvas on purpose of the shape: it spans x -100 to 580 and y 230 to
  // 530, so only a broad cap of the ellipse lands in the 480 by 360 picture.
  context.addEllipseInRect({-100, 230, 680, 300});
  context.fillPath();
  context.drawText(caption, ui::Point{20, 20}, ui::Font::boldSystemFont(36), ui::Color::rgb255(40, 40, 40));
  auto image = context.makeImage();
  // A failed drawing or encoding yields an empty string instead of an error, and fill() passes it
  // on without checking.
  if (!image) return {};
  auto bytes = image->pngData();
  return bytes.ok() ? bytes.value() : std::string();
}

}  // namespace

void DemoSpaces::fill(backend::HttpBackend& http, std::shared_ptr<backend::RelationRoutes> relations,
                      const std::vector<backend::BackendUser>& people) {
  // The pointer is moved away here, so the parameter must not be used further down; the caller
  // keeps its own copy.
  auto space = backend::SpaceRoutes::install(http, std::move(relations));
  // The feedback form of the settings list posts to the demo's web site.
  backend::FeedbackRoutes::install(http);
  // Album photos are plain pictures of the image host: the album screens load
  // their addresses as given, with no OAuth query.
  auto pictures = backend::PictureRoutes::install(http);
  // Read once, in milliseconds, before the loops, so that the times of all the people share one
  // reference.
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  const char* const titles[] = {"开学第一天", "春游记", "我的读书笔记", "一次难忘的比赛", "家长会随想"};
  for (const auto& person : people) {
    const std::string owner = std::to_string(person.userId);
    for (int i = 0; i < 5; ++i) {
      // The id is the owner's id, a zero and a number from 1: owner 12 gets 1201 to 1205. Entries
      // lie 26 hours apart going back, so 01 is the newest, at 26 hours, and 05 the oldest, at
      // 130.
      space->addBlog(owner, {{"blogId", owner + "0" + std::to_string(i + 1)},
                             {"title", titles[i]},
                             {"intro", person.realName + "的日志"},
                             {"content", "<p>" + std::string(titles[i]) + "</p>"},
                             {"publishTime", now - (i + 1) * 26LL * 3600 * 1000},
                             {"readCount", 12 + i},
                             {"commentCount", i}});
    }
    rt::Json photos = rt::Json::array();
    for (int i = 0; i < kPhotosPerAlbum; ++i) {
      // The owner's id in the path keeps one person's 1.png from colliding with another's. File
      // names, captions and photo ids count from 1, the drawing index from 0.
      const std::string path = "space/" + owner + "/" + std::to_string(i + 1) + ".png";
      const std::string address = pictures->putPicture(path, picture(i, person.realName + " " + std::to_string(i + 1)));
      photos.push_back({{"photoId", i + 1},
                        {"albumId", 1},
                        {"picName", std::to_string(i + 1) + ".png"},
                        {"photoUrl", address},
                        {"uploadTime", now - i * 3600LL * 1000}});
    }
    // The album id 1 is the same for each person and must equal the albumId in the photos above;
    // it identifies an album only together with its owner.
    space->putAlbum(owner, {{"albumId", 1}, {"albumName", "校园生活"}, {"createTime", now}, {"lastTime", now}}, photos);
    // The newest entry carries a visitor's comment with the owner's reply.
    for (const auto& visitor : people) {
      if (visitor.userId == person.userId) continue;
      const std::string commentId = owner + "01-1";
      // Attached to entry 01 by rebuilding its id. The comment is 20 hours old and the reply 19,
      // both later than the entry's 26, so these offsets have to move together.
      space->addComment(owner + "01", {{"commentId", commentId},
                                       {"comContent", "写得真好！"},
                                       {"comUserId", visitor.userId},
                                       {"comUsername", visitor.realName},
                                       {"commentDate", now - 20LL * 3600 * 1000},
                                       {"avatar", visitor.profile.value("avatar", rt::Json(""))},
                                       {"svReplys", rt::Json::array({{{"commentId", commentId},
                                                                      {"replyId", commentId + "-1"},
                                                                      {"replyContent", "谢谢！"},
                                                                      {"replyDate", now - 19LL * 3600 * 1000},
                                                                      {"replyUserId", person.userId},
                                                                      {"replyUserName", person.realName},
                                                                      {"avatar", ""}}})}});
      // Stops after the first person who is not the owner, so an entry gets one comment; with a
      // single person in the list it gets none.
      break;
    }
    // Messages age by 45 minutes per visitor: with three visitors they are 5, 50 and 95 minutes
    // old, the earliest in the list being the newest.
    int minutes = 5;
    for (const auto& visitor : people) {
      if (visitor.userId == person.userId) continue;
      space->addBoardMessage(owner, {{"userName", visitor.realName},
                                     {"content", visitor.realName + "来看看你的空间"},
                                     {"userId", visitor.userId},
                                     {"publishTime", now - minutes * 60LL * 1000},
                                     {"avatar", visitor.profile.value("avatar", rt::Json(""))}});
      minutes += 45;
    }
  }
}

}  // namespace run
