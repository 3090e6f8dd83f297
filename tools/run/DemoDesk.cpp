/*
 * Seeds the study desk's back end with a catalogue of twelve web apps, then refers to some of them
 * by id: two as the school's recommendations, two on each listed person's desk. Painted icons go
 * to the picture routes first, since a catalogue entry carries what putPicture returns.
 */
#include "tools/run/DemoDesk.h"

#include "tools/backend/http/AvatarPainter.h"
#include "tools/backend/http/routes/AppSystemRoutes.h"
#include "tools/backend/http/routes/PictureRoutes.h"

void DemoDesk::seed(backend::AppSystemRoutes& apps, backend::PictureRoutes& pictures, const std::string& webBaseURL,
                    const std::string& schoolId, const std::vector<std::int64_t>& people) {
  struct App {
    const char* id;
    const char* name;
    const char* page;
    const char* intro;
  };
  const App catalogue[] = {
      {"701", "口算练习", "kousuan", "每天十分钟口算"},       {"702", "古诗词", "gushici", "小学必背古诗"},
      {"703", "英语单词", "danci", "课本单词听写"},           {"704", "成语故事", "chengyu", "一天一个成语"},
      {"705", "科学实验", "kexue", "在家做的小实验"},         {"706", "课程表", "kebiao", "本周课程安排"},
      {"707", "阅读打卡", "yuedu", "每日阅读记录"},           {"708", "错题本", "cuoti", "整理做错的题"},
      {"709", "作文素材", "zuowen", "好词好句积累"},          {"710", "安全教育", "anquan", "假期安全提示"},
      {"711", "书法练习", "shufa", "硬笔书法字帖"},           {"712", "数学游戏", "shuxue", "动脑筋的小游戏"},
  };
  for (const auto& app : catalogue) {
    // The id also names the icon file, as in desk-apps/701.png, so ids must stay unique or one
    // app's icon would share another's name.
    apps.addCatalogueApp({{"appId", app.id},
                          {"appName", app.name},
                          {"icon", pictures.putPicture(std::string("desk-apps/") + app.id + ".png",
                                                       backend::AvatarPainter::paint("app", app.id, app.name))},
                          {"url", webBaseURL + "/pages/" + app.page},
                          {"type", "Web"},
                          {"intro", app.intro}});
  }
  // These ids, and the two below, must match entries of the catalogue above.
  apps.recommendForSchool(schoolId, "706");
  apps.recommendForSchool(schoolId, "710");
  for (const auto userId : people) {
    apps.addForUser(userId, "701");
    apps.addForUser(userId, "702");
  }
}
