// The favourites of a user with 10,000 drawing recordings:
// - the list's first screen: the favourites screen built (both kinds read
//   from the store), the recordings shown and the rows in sight laid out;
// - its floor: the same rows read by one raw SQLite query on the same file;
// - a reorder: one recording moved 20 places (21 rows rewritten), and the
//   last moved to the top (every row rewritten), each in one transaction;
// - its floor: the same number of raw UPDATEs in one transaction.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <sqlite3.h>

#include <memory>
#include <string>

#include "foundation/FoundationRegistry.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "me/screens/favourites/QVStoreViewController.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Window.h"

namespace {

// Pairs two operations of the favourites code with raw SQLite work on the same database file, so
// that the difference shows what the layers above SQLite cost. One shared Setup signs the user in,
// fills the store and puts up a window; it has to run before the screen, the manager or the
// store's path is used. The benchmarks share that file, so row counts and list length are
// preconditions for them, and what one writes stays there for the next.
constexpr int kFavourites = 10000;
const std::string kUserId = "4343";

struct Setup {
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::string storePath;

  Setup() {
    bench::freshHome("favourites");
    registerFoundationClasses();
    UserSession::begin(kUserId);
    CurrentUser::installProvider([] { return std::optional<std::string>(kUserId); });
    auto other = SVOtherDB::shareOtherDB();
    if (!other->createUser(kUserId)) std::abort();
    storePath = other->databasePath().string();
    if (storePath.empty()) std::abort();  // the floors read the store's own file
    (void)other->executeOperate([](SQLiteConnection& db) {
      // One transaction around the whole fill; without it SQLite would commit each of the 10,000
      // inserts separately.
      db.beginTransaction();
      for (int i = 0; i < kFavourites; ++i) {
        // The leading 3 is the contentType that the raw query filters on. Times rise by one per
        // row and sizes cycle from 30 to 629: row 601 gets time 1700000000601, the name "track
        // 601" and size 31.
        db.executeUpdate(Favorite::kInsertSql,
                         {3, 1700000000000LL + i, "7/track" + std::to_string(i) + ".svpk", "track " + std::to_string(i),
                          30 + i % 600, ""});
      }
      db.commit();
    });
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();
  }
};

Setup& setup() {
  static Setup& shared = bench::keepUntilEnd<Setup>();
  return shared;
}

void BM_FavouritesFirstScreen(benchmark::State& state) {
  auto& s = setup();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto screen = ui::ViewController::make<QVStoreViewController>();
    screen->setType(FavoritesScreenInputs::kBrowse);
    s.navigation->pushViewController(screen, false);
    screen->switchAction(true);
    // Forces the layout inside the clock; otherwise the rows in sight might be made only later,
    // outside the measured span.
    screen->recordingTable()->layoutIfNeeded();
    state.PauseTiming();
    rows = screen->recordingTable()->visibleCells().size();
    // Teardown stays off the clock. The pop takes the screen off the navigation stack, the reset
    // drops the local reference, and the drain runs work still queued on the main loop before the
    // next round starts.
    s.navigation->popToRootViewControllerAnimated(false);
    screen.reset();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
  state.counters["rows_in_sight"] = static_cast<double>(rows);
}
BENCHMARK(BM_FavouritesFirstScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FloorRawQuery(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open(setup().storePath.c_str(), &db) != SQLITE_OK) std::abort();
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    // Prepared anew in each iteration, so the floor includes compiling the SQL as well as stepping
    // through the rows.
    if (sqlite3_prepare_v2(db,
                           "select autoID, contentType, creatTime, filePath, fileName, fileSize, reserve, orderNumber "
                           "from t_favorite where contentType=3 order by orderNumber desc",
                           -1, &statement, nullptr) != SQLITE_OK)
      std::abort();
    int count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      // Column indexes start at 0, so 3 is filePath. Fetching it makes SQLite produce the text of
      // each row instead of merely stepping past it.
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 3));
      ++count;
    }
    sqlite3_finalize(statement);
    // A different count would mean the floor reads another amount of data than the screen is meant
    // to show, so the run stops.
    if (count != kFavourites) std::abort();
  }
  sqlite3_close(db);
}
BENCHMARK(BM_FloorRawQuery)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Moves back and forth so that every round starts from the same order.
void BM_Reorder(benchmark::State& state) {
  // Called for its effect: the session and the stored rows must exist before the manager is asked
  // for its recordings.
  setup();
  auto manager = me::FavouritesManager::current();
  auto list = manager->recordings();
  const auto distance = static_cast<std::size_t>(state.range(0));
  // With 10,000 recordings, a distance of 20 gives from 9979 and to 9999, and 9999 gives from 0.
  // Both are unsigned, so a list no longer than the distance would wrap to a huge index.
  const std::size_t from = list.size() - 1 - distance, to = list.size() - 1;
  for (auto _ : state) {
    // The timed move takes the last recording up to the lower index; the untimed one below puts it
    // back.
    if (!manager->move(list, to, from)) std::abort();
    state.PauseTiming();
    if (!manager->move(list, from, to)) std::abort();
    state.ResumeTiming();
  }
  state.counters["rows_written"] = static_cast<double>(distance + 1);
}
BENCHMARK(BM_Reorder)->Arg(20)->Arg(kFavourites - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FloorRawUpdates(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open(setup().storePath.c_str(), &db) != SQLITE_OK) std::abort();
  // One more than the distance, since a move shifts the rows between the two positions and the
  // moved row itself: 20 becomes 21 updates.
  const int rows = static_cast<int>(state.range(0)) + 1;
  for (auto _ : state) {
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "update t_favorite set orderNumber=? where autoID=?", -1, &statement, nullptr) !=
        SQLITE_OK)
      std::abort();
    int changed = 0;
    for (int i = 1; i <= rows; ++i) {
      sqlite3_bind_int(statement, 1, i);
      sqlite3_bind_int(statement, 2, i);
      if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
      // Counts rows matched even when the value is unchanged, as in later iterations, which write
      // the same numbers again. The sum therefore equals rows only if each autoID from 1 to rows
      // exists.
      changed += sqlite3_changes(db);
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    if (changed != rows) std::abort();
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}
// The same arguments as BM_Reorder, so each reorder has a floor with an equal number of rows
// written.
BENCHMARK(BM_FloorRawUpdates)->Arg(20)->Arg(kFavourites - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] { setup(); });
}
