// The study desk's store and pages, each figure beside its floor in the same
// run:
// - a reply of 2,000 apps rewriting the personal part of the desk-app store
//   (one transaction) and the desk reading both pages back, against raw
//   SQLite inserts of the same rows into the same table in one transaction
//   (values made before the clock starts);
// - the desk's two pages laid out from the store as after a login (five
//   built-in entries, 40 personal and 20 school apps);
// - the same with every app's icon address on the tile, the pictures in the
//   user's image store on disk (240 x 240 pixel PNGs, not in memory, as after
//   a login), until every tile shows its picture.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/support/BenchSupport.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/appcentre/SVMDdataController.h"
#include "apps/appcentre/SVModelNewApp.h"
#include "apps/desk/DeskEntries.h"
#include "apps/desk/DeskManager.h"
#include "apps/desk/SVMainApps.h"
#include "apps/screens/SVMDHonmeViewController.h"
#include "apps/screens/desk/SVMDAppCustrom.h"
#include "common/photo/SVNSURL.h"
#include "common/photo/SVPhotoView.h"
#include "foundation/files/SVPhotosManager.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/graphics/Image.h"
#include "request/session/SignedImageAddress.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

constexpr int kApps = 2000;
std::string gUser = "1";
int gNextUser = 1;

// A new user: a new, empty desk file with its table.
void freshDesk() {
  gUser = std::to_string(++gNextUser);
  SVMainApps::DbObject()->createTable();
  for (const auto& entry : desk::kBuiltInEntries) SVMainApps::DbObject()->addPeople(*desk::builtInPeople(entry));
}

rt::Json appReply(int count) {
  rt::Json data = rt::Json::array();
  for (int i = 0; i < count; ++i) {
    data.push_back({{"appId", std::to_string(5000 + i)},
                    {"appName", "应用 " + std::to_string(i)},
                    {"icon", "http://127.0.0.1:9/icons/" + std::to_string(i) + ".png"},
                    {"url", "http://127.0.0.1:9/apps/" + std::to_string(i) + "?from=desk"},
                    {"type", "Web"},
                    {"intro", "an app of ordinary description length, number " + std::to_string(i)}});
  }
  return data;
}

void BM_DeskStoreRewriteAndReadBack(benchmark::State& state) {
  auto list = SVModel::make<SVModelNewApps>();
  list->initWithArray(appReply(kApps));
  auto controller = SVMDdataController::create();
  auto manager = DeskManager::create();
  for (auto _ : state) {
    state.PauseTiming();
    freshDesk();
    state.ResumeTiming();
    (void)controller->savePersonNewApp(list, nullptr);
    auto pages = manager->loadNewDataFromDb();
    if (pages.personal.size() != kApps + 5) state.SkipWithError("the desk did not read every app back");
  }
  state.SetItemsProcessed(state.iterations() * kApps);
}

void BM_RawSqliteDeskInserts(benchmark::State& state) {
  std::vector<People> rows;
  for (const auto& app : appReply(kApps)) {
    People p;
    p.appId = app["appId"];
    p.appName = app["appName"];
    p.icon = app["icon"];
    p.url = app["url"];
    p.type = app["type"];
    p.intro = app["intro"];
    p.status = 1;
    rows.push_back(p);
  }
  for (auto _ : state) {
    state.PauseTiming();
    freshDesk();
    const std::string path = SVMainApps::databasePath()->string();
    // The floor's file is opened (its schema read) before the clock.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "SELECT count(*) FROM SVUserData", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SVUserData (appName, normalImage, pushImage, AppFrom, usable, indicate, "
                       "indexNum, appId, icon, type, url, intro, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (const auto& p : rows) {
      sqlite3_bind_text(insert, 1, p.appName.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, p.normalImage.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, p.pushImage.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 4, p.AppFrom);
      sqlite3_bind_int(insert, 5, p.usable);
      sqlite3_bind_text(insert, 6, p.indicate.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 7, p.indexNum);
      sqlite3_bind_text(insert, 8, p.appId.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 9, p.icon.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 10, p.type.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 11, p.url.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 12, p.intro.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 13, p.status);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("the commit failed");
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kApps);
}

void BM_DeskPagesLaidOutAfterLogin(benchmark::State& state) {
  freshDesk();
  auto store = SVMainApps::DbObject();
  for (int i = 0; i < 60; ++i) {
    People p;
    p.appId = std::to_string(i);
    p.appName = "应用 " + std::to_string(i);
    p.type = "Web";
    p.AppFrom = i < 40 ? People::kPersonal : People::kSchool;
    p.usable = i < 40 ? 0 : 1;
    p.status = 1;
    store->addPeople(p);
  }
  auto desk = ui::ViewController::make<SVMDHonmeViewController>();
  (void)desk->view();
  for (auto _ : state) {
    desk->loadNewDataFromDb();
    desk->upDataScrollViewUI();
  }
}

// The name the tile's picture view looks its picture up by.
std::string pictureName(const std::string& icon) {
  return SVNSURL::URLWithString(SignedImageAddress::of(rt::percentEscape(icon, rt::kUrlLegalCharacters)))->fileName();
}

// Counts the tiles whose picture view shows its picture (built-in entries
// show a resource picture and have none).
int picturesShown(const std::shared_ptr<ui::ScrollView>& grid) {
  int shown = 0;
  for (const auto& tile : SVMDHonmeViewController::tilesOf(grid)) {
    for (const auto& sub : tile->appIcon()->subviews()) {
      auto picture = std::dynamic_pointer_cast<SVPhotoView>(sub);
      if (picture && picture->imageView()->image()) ++shown;
    }
  }
  return shown;
}

void BM_DeskPagesWithIconsFromDisk(benchmark::State& state) {
  freshDesk();
  auto store = SVMainApps::DbObject();
  auto pictures = SVPhotosManager::SObject();
  // An icon of 120 points at scale 2, as the app centre's icons come.
  auto png = ui::Image::imageWithColor(ui::Color::rgb255(40, 150, 220), ui::Size(120, 120), 2)->pngData();
  if (!png.ok()) {
    state.SkipWithError("no picture to store");
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    People p;
    p.appId = std::to_string(i);
    p.appName = "应用 " + std::to_string(i);
    p.type = "Web";
    p.icon = "http://127.0.0.1:9/icons/" + std::to_string(i) + ".png";
    p.AppFrom = i < 40 ? People::kPersonal : People::kSchool;
    p.usable = i < 40 ? 0 : 1;
    p.status = 1;
    store->addPeople(p);
    names.push_back(pictureName(p.icon));
    pictures->writeWithDatas(png.value(), names.back());
  }
  rt::RunLoop::main().runUntil(
      [&] {
        for (const auto& name : names)
          if (pictures->statusForName(name) == SVPhotosManager::kNotCached) return false;
        return true;
      },
      std::chrono::seconds(20));
  auto desk = ui::ViewController::make<SVMDHonmeViewController>();
  (void)desk->view();
  for (auto _ : state) {
    state.PauseTiming();
    pictures->cacheQueue()->removeAllCached();
    state.ResumeTiming();
    desk->loadNewDataFromDb();
    desk->upDataScrollViewUI();
    const bool shown = rt::RunLoop::main().runUntil(
        [&] { return picturesShown(desk->personContentScrollView()) + picturesShown(desk->schoolContentScrollView()) == 60; },
        std::chrono::seconds(20));
    if (!shown) state.SkipWithError("a tile shows no picture");
  }
}

BENCHMARK(BM_DeskStoreRewriteAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_RawSqliteDeskInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DeskPagesLaidOutAfterLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DeskPagesWithIconsFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] {
    bench::freshHome("desk");
    CurrentUser::installProvider([] { return std::optional<std::string>(gUser); });
  });
}
