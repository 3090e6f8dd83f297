// The friend-zone timeline's rows over 1,000 posts of mixed rich text (faces,
// links, topics), pictures and 20 comments each, without network:
// - every row parsed and measured by the timeline's measuring cell
//   (sizeOfDic: the post's text, its attachment, praises and comments), each
//   pass on texts no measure has seen, beside the floor of measuring the same
//   plain texts (the post's and its comments') with the text metrics alone;
// - the first screen of the timeline screen itself, opened on a cached feed
//   of 1,000 posts (read from the feed cache, every row measured, the cells
//   in sight made and filled), on texts no measure has seen (from the
//   cache's memory and from its file, with the decoded images kept or
//   emptied) and on the same feed opened again;
// - the first screen after a real restart: a new process of this program
//   (`--first-screen-in <home>`) signs the same user in, makes its window and
//   opens the timeline on the feed the last process cached; it reports the
//   opening's wall and CPU time and the time to the frame drawn, and this
//   process the time from starting it to that report;
// - each further page of 10 posts appended to the open timeline, reloaded
//   and scrolled to its last row (the older-page road of the screen).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/RichTextSamples.h"
#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZContentModelManager.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCellParm.h"
#include "friendzone/screens/cell/SVFZTableViewCell.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "friendzone/screens/timeline/TimelineInputs.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ImageResources.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace {

constexpr int kPosts = 1000;
constexpr int kComments = 20;

// Post `i` of a pass, its texts ending in `tag`: every third with 1 to 9
// pictures, 20 comments of mixed text. Every text of a pass is its own (the
// post's and comment's numbers follow the tag), so nothing is measured twice.
std::shared_ptr<SVFZContentModel> makePost(int i, const std::string& tag) {
  const auto& parts = bench::richTextSamples();
  auto post = std::make_shared<SVFZContentModel>();
  post->init();
  const std::string id = "P" + std::to_string(i);
  post->messageID = id;
  post->userID = 500 + i % 40;
  post->account = "用户" + std::to_string(i % 40);
  post->time = 1700000000000LL - i * 60000LL;
  post->content = parts[static_cast<std::size_t>(i) % parts.size()] + " " + tag + std::to_string(i);
  if (i % 3 == 0) {
    rt::Json list = rt::Json::array();
    for (int p = 0; p <= i % 9; ++p)
      list.push_back({{"url", "http://h/" + std::to_string(i) + "/" + std::to_string(p) + ".jpg"},
                      {"thumbnail", "http://h/t" + std::to_string(i) + "/" + std::to_string(p) + ".jpg"}});
    auto res = std::make_shared<SVFZResModel>();
    res->initWithDictionary({{"type", SVFZResModel::kPictures}, {"urlList", list}});
    post->resource = res;
  }
  for (int c = 0; c < kComments; ++c) {
    const std::string cid = id + "c" + std::to_string(c);
    post->commentIDs.push_back(cid);
    post->dicModels.put(cid, rt::Json{{"messageID", cid}, {"parentID", id}, {"type", SVFZMsgModel::kComment},
                            {"userID", 600 + c}, {"account", "同学" + std::to_string(c)},
                            {"content", parts[static_cast<std::size_t>(i + c) % parts.size()].substr(0, 40) + tag +
                                            std::to_string(i) + "." + std::to_string(c)}});
  }
  return post;
}

std::vector<std::shared_ptr<SVFZContentModel>> makePosts(const std::string& tag) {
  std::vector<std::shared_ptr<SVFZContentModel>> posts;
  posts.reserve(kPosts);
  for (int i = 0; i < kPosts; ++i) posts.push_back(makePost(i, tag));
  return posts;
}

void BM_TimelineRowsOf1000(benchmark::State& state) {
  auto cell = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default,
                                                         SVFZTableViewCell::kReuseIdentifier);
  static int pass = 0;  // on across repetitions: every pass new
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto posts = makePosts("p" + std::to_string(pass++) + "-");
    state.ResumeTiming();
    for (const auto& post : posts) total += cell->sizeOfDic(post)->size.height;
  }
  benchmark::DoNotOptimize(total);
  state.counters["rows"] = kPosts;
}
BENCHMARK(BM_TimelineRowsOf1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The floor: the post's text in the row's font and width, and each comment's
// text, new to the cache as above, measured plain.
void BM_TimelinePlainTextsOf1000(benchmark::State& state) {
  const ui::Font postFont = ui::Font::systemFont(15);
  const ui::Font commentFont = ui::Font::systemFont(14);
  static int pass = 0;  // on across repetitions: every pass new
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto posts = makePosts("f" + std::to_string(pass++) + "-");
    state.ResumeTiming();
    for (const auto& post : posts) {
      total += ui::TextMetrics::sizeOfText(post->content.value_or(""), postFont, {240, 0}).height;
      for (const auto& id : post->commentIDs) {
        const auto comment = post->dicModels.find(id);
        total += ui::TextMetrics::sizeOfText(comment->content.value_or(""), commentFont, {240, 0}).height;
      }
    }
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_TimelinePlainTextsOf1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// --- The timeline screen on a cached feed ---

constexpr int kPage = 10;
constexpr auto kFileWork = std::chrono::seconds(60);

std::shared_ptr<ui::NavigationController> gNavigation;
std::shared_ptr<ui::Window> gWindow;

std::string feedKey() { return "SVFZMainViewController_" + CurrentUser::currentUserId().value_or(""); }

// The feed cache holds `posts` when this returns.
void cacheFeed(const std::vector<std::shared_ptr<SVFZContentModel>>& posts) {
  SVFZContentModelManager manager(feedKey());
  auto list = std::make_shared<SVFZContentModels>();
  list->init();
  for (const auto& post : posts) list->addObject(post);
  manager.setModels(list);
  manager.save();
  if (!SVCachedModel::SObject()->waitForFileWork(kFileWork)) std::abort();
}

// Made by its typed name as the discover tab makes it, pushed and laid out.
std::shared_ptr<SVFZMainViewController> openTimeline() {
  auto screen = std::dynamic_pointer_cast<SVFZMainViewController>(ui::makeScreen(TimelineInputs::kScreen));
  if (!screen) std::abort();
  gNavigation->pushViewController(screen, false);
  rt::RunLoop::main().drain();
  screen->table()->layoutIfNeeded();
  return screen;
}

// Left again; the screen writes its feed back to the cache as it goes.
void closeTimeline(std::shared_ptr<SVFZMainViewController>& screen) {
  (void)gNavigation->popViewControllerAnimated(false);
  screen.reset();
  rt::RunLoop::main().drain();
  if (!SVCachedModel::SObject()->waitForFileWork(kFileWork)) std::abort();
}

// Every post there, cells in sight, and the first post's comments read back.
bool firstScreenShown(SVFZMainViewController& screen, std::size_t rows) {
  const auto first = screen.contentModelManager().getModelByIndex(0);
  return screen.contentModelManager().getCount() == static_cast<int>(rows) &&
         !screen.table()->visibleCells().empty() && first && first->dicModels.size() == kComments;
}

// The feed cache read as the screen reads it, from the cache's memory or,
// as after a restart of the client, from its file (the property list parsed,
// then the posts made): what the first screen costs before any row is
// measured.
void readCachedFeed(benchmark::State& state, bool fromFile) {
  cacheFeed(makePosts(fromFile ? "e-" : "r-"));
  for (auto _ : state) {
    if (fromFile) {
      state.PauseTiming();
      SVCachedModel::SObject()->clearCache();  // memory only: the file keeps its rows
      state.ResumeTiming();
    }
    SVFZContentModelManager manager(feedKey());
    manager.load();
    if (manager.getCount() != kPosts) {
      state.SkipWithError("the cached feed did not come back");
      break;
    }
  }
}
void BM_TimelineCacheReadOf1000(benchmark::State& state) { readCachedFeed(state, false); }
BENCHMARK(BM_TimelineCacheReadOf1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
void BM_TimelineCacheReadOf1000FromFile(benchmark::State& state) { readCachedFeed(state, true); }
// CPU of the whole process: the cache reads its file on a queue of its own.
BENCHMARK(BM_TimelineCacheReadOf1000FromFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Opened on a cached feed of texts no measure has seen, held in the cache's
// memory or read back from its file; `coldImages` empties the decoded images
// too, as a restart of the process leaves them.
void openOnNewFeed(benchmark::State& state, const std::string& tag, bool fromFile, bool coldImages = false) {
  static int pass = 0;  // on across repetitions and both roads: every pass new
  for (auto _ : state) {
    state.PauseTiming();
    cacheFeed(makePosts(tag + std::to_string(pass++) + "-"));
    if (fromFile) SVCachedModel::SObject()->clearCache();
    if (coldImages) ui::ImageResources::shared().clear();
    state.ResumeTiming();
    auto screen = openTimeline();
    state.PauseTiming();
    const bool shown = firstScreenShown(*screen, kPosts);
    closeTimeline(screen);
    if (!shown) {
      state.SkipWithError("the cached feed is not shown");
      break;
    }
    state.ResumeTiming();
  }
}
void BM_TimelineFirstScreenOf1000(benchmark::State& state) { openOnNewFeed(state, "s", false); }
BENCHMARK(BM_TimelineFirstScreenOf1000)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
void BM_TimelineFirstScreenOf1000FromFile(benchmark::State& state) { openOnNewFeed(state, "k", true); }
BENCHMARK(BM_TimelineFirstScreenOf1000FromFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();
void BM_TimelineFirstScreenOf1000FromFileColdImages(benchmark::State& state) { openOnNewFeed(state, "i", true, true); }
BENCHMARK(BM_TimelineFirstScreenOf1000FromFileColdImages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Pages this process touched for the first time so far.
long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// In the new process: the timeline opened on the feed the last process
// cached; prints the opening's wall and CPU milliseconds, the milliseconds
// to its frame drawn and the pages it touched first, or "failed".
int firstScreenInNewProcess() {
  // Start-up has drawn a first screen, the chats tab under the tab bar the
  // person taps: the text engine and its fonts are up, the tab bar's icons
  // are read from the resources, the conversations' times formatted and a
  // frame drawn.
  auto label = ui::View::make<ui::Label>(ui::Rect{0, 0, 200, 20});
  label->setText("朋友圈 Moments");
  (void)label->sizeThatFits({200, 20});
  for (const char* icon : {"tab_find", "tab_find_select"}) (void)ui::Image::named(icon);
  (void)rt::DateFormatter("HH:mm").stringFromDate(rt::Date::now());
  if (!ui::ScreenRenderer::render(*gWindow).ok()) std::_Exit(1);
  const double cpuStart = processCpuMs();
  const long faultsStart = minorFaults();
  const auto start = std::chrono::steady_clock::now();
  auto screen = openTimeline();
  const bool shown = firstScreenShown(*screen, kPosts);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpu = processCpuMs() - cpuStart;
  const long faults = minorFaults() - faultsStart;
  // Then the frame the window shows, drawn as the window host draws each one.
  const bool drawn = ui::ScreenRenderer::render(*gWindow).ok();
  const double toFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (shown && drawn) {
    std::printf("%.3f %.3f %.3f %ld\n", wall, cpu, toFrame, faults);
  } else {
    std::printf("failed\n");
  }
  std::fflush(stdout);
  // Leaves without closing the screen: the next process finds the cache as
  // this one did.
  std::_Exit(shown && drawn ? 0 : 1);
}

// The timeline's first screen in a new process of this program, on a feed
// of texts no measure has seen, cached by this process before the clock.
void BM_TimelineFirstScreenOf1000AfterRestart(benchmark::State& state) {
  static int pass = 0;
  std::vector<double> cpu;
  std::vector<double> fromStart;
  std::vector<double> drawn;
  std::vector<double> pages;
  for (auto _ : state) {
    cacheFeed(makePosts("n" + std::to_string(pass++) + "-"));
    int out[2];
    if (pipe(out) != 0) std::abort();
    const std::string home = std::getenv("KELPA_HOME");
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl("/proc/self/exe", "kelpa_timeline_bench", "--first-screen-in", home.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double wall = 0;
    double used = 0;
    double toFrame = 0;
    long faults = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %ld", &wall, &used, &toFrame, &faults) != 4) {
      state.SkipWithError(("the new process did not show the feed: " + line).c_str());
      break;
    }
    state.SetIterationTime(wall / 1000);
    cpu.push_back(used);
    fromStart.push_back(total);
    drawn.push_back(toFrame);
    pages.push_back(static_cast<double>(faults));
  }
  std::sort(cpu.begin(), cpu.end());
  std::sort(fromStart.begin(), fromStart.end());
  std::sort(drawn.begin(), drawn.end());
  std::sort(pages.begin(), pages.end());
  state.counters["first_touched_pages"] = pages.empty() ? 0 : pages[pages.size() / 2];
  state.counters["drawn_ms"] = drawn.empty() ? 0 : drawn[drawn.size() / 2];
  state.counters["cpu_ms"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
  state.counters["from_start_ms"] = fromStart.empty() ? 0 : fromStart[fromStart.size() / 2];
}
BENCHMARK(BM_TimelineFirstScreenOf1000AfterRestart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same cached feed opened again (left and opened in one session).
void BM_TimelineFirstScreenOf1000Again(benchmark::State& state) {
  cacheFeed(makePosts("a-"));
  auto warm = openTimeline();
  closeTimeline(warm);
  for (auto _ : state) {
    auto screen = openTimeline();
    state.PauseTiming();
    if (!firstScreenShown(*screen, kPosts)) state.SkipWithError("the cached feed is not shown");
    closeTimeline(screen);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TimelineFirstScreenOf1000Again)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One iteration is one page; 99 pages take the open timeline from 10 posts to
// 1,000, each page new to the measures.
void BM_TimelinePageOf10(benchmark::State& state) {
  const auto posts = makePosts("g-");
  cacheFeed({posts.begin(), posts.begin() + kPage});
  auto screen = openTimeline();
  auto table = screen->table();
  std::vector<double> pages;
  std::size_t next = kPage;
  for (auto _ : state) {
    SVFZContentModels page;
    page.init();
    for (int i = 0; i < kPage; ++i) page.addObject(posts[next++]);
    const auto start = std::chrono::steady_clock::now();
    screen->contentModelManager().appendModels(page);
    table->reloadData();
    const auto last = ui::IndexPath::indexPathForRow(static_cast<int>(next - 1), 1);
    table->scrollToRowAtIndexPath(last, ui::TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    pages.push_back(seconds);
    auto cell = std::dynamic_pointer_cast<SVFZTableViewCell>(table->cellForRowAtIndexPath(last));
    if (!cell || cell->talkModel() != posts[next - 1]) {
      state.SkipWithError("the page's last post is not laid out in sight");
      break;
    }
  }
  std::sort(pages.begin(), pages.end());
  state.counters["median_ms"] = pages.empty() ? 0 : pages[pages.size() / 2] * 1000;
  state.counters["slowest_ms"] = pages.empty() ? 0 : pages.back() * 1000;
  state.counters["rows"] = static_cast<double>(screen->contentModelManager().getCount());
  closeTimeline(screen);
}
BENCHMARK(BM_TimelinePageOf10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPosts / kPage - 1)->MeasureProcessCPUTime();

}  // namespace

namespace {

// The client's part of a start: services, screens, the signed-in user and
// the window.
void startClient() {
  installFriendZoneServices();
  registerFriendZoneScreens();
  // The user's cache folder, as the session store makes it at sign-in: the
  // feed cache then reaches its file, which the reads from the file need.
  std::filesystem::create_directories(rt::Home::shared().documents() / "42.db" / "cache");
  UserSession::begin("42", "bench");
  gNavigation = ui::NavigationController::create(ui::ViewController::create());
  gWindow = ui::Window::create();
  gWindow->setRootViewController(gNavigation);
  gWindow->makeKeyAndVisible();
  rt::RunLoop::main().drain();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-screen-in") == 0) {
    setenv("KELPA_HOME", argv[2], 1);
    startClient();
    return firstScreenInNewProcess();
  }
  // A home of its own under TMPDIR: nothing the rows write lands in a real one.
  return bench::runBenchmarks(argc, argv, [] {
    bench::freshHome("timeline");
    startClient();
    bench::atEnd([] {
      gWindow.reset();
      gNavigation.reset();
      UserSession::endCurrent();
    });
  });
}
