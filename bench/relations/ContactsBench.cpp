// The contacts tab with 10,000 friends of mixed Chinese and Latin names in
// the relation store of the signed-in user:
// - the friends' records bucketed by pinyin initial (SVFriendModels::sortByKey,
//   what a picker's load runs; the tab lists its friends without records),
//   alone and with the store read before it, then the index titles; and the
//   spelling of the 10,000 names;
// - the tab's first screen: from making the screen (mode 3) to its view
//   loaded, the friends shown and the table laid out with its visible rows,
//   right after start-up in a process of its own and later (warm);
// - the keystrokes of the in-list search (1 to 3 characters), the first of a
//   search and the first after the text was cleared among them: the results
//   over the whole relation store and the overlay's table laid out.
// The screen only reads the stores, so the user is bound without a login.

#include <benchmark/benchmark.h>

#include "bench/relations/RelationBenchRuns.h"
#include "bench/support/BenchSupport.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChatServices.h"
#include "foundation/FoundationRegistry.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "relations/RelationsRegistry.h"
#include "relations/contact/ContactsData.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationPinyin.h"
#include "relations/model/SVFriendModel.h"
#include "relations/notice/SVNotificationCenter.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "request/session/SVUserController.h"

namespace {

constexpr int kFriends = 10000;
const std::string kUserId = "4242";
constexpr const char* kChildVariable = "KELPA_CONTACTS_CHILD";

// Deterministic names: three in four Chinese (surname and one or two given
// characters), the rest Latin (two or three syllables, capitalised).
std::vector<std::string> contactNames(int count = kFriends) {
  const char* surnames[] = {"李", "王", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                            "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
  const char* given[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "杰", "涛", "明", "超", "秀", "霞",
                         "平", "刚", "桂", "英", "华", "玉", "兰", "军", "红", "建", "国", "文", "丽", "斌", "鹏"};
  const char* syllables[] = {"an", "be", "ca", "do", "el", "fi", "ga", "ha", "jo", "ka", "li", "ma", "no",
                             "pe", "qu", "ra", "sa", "ti", "ul", "va", "wi", "xa", "yo", "ze"};
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  std::vector<std::string> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (next(4) != 0) {
      name = std::string(surnames[next(20)]) + given[next(30)];
      if (next(3) != 0) name += given[next(30)];
    } else {
      const int parts = 2 + static_cast<int>(next(2));
      for (int p = 0; p < parts; ++p) name += syllables[next(24)];
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    names.push_back(std::move(name));
  }
  return names;
}

struct Setup {
  std::filesystem::path home;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;

  // A child measuring the first open after start-up works on the home its
  // parent filled (KELPA_CONTACTS_CHILD): the store is only bound.
  Setup() {
    const bool child = std::getenv(kChildVariable) != nullptr;
    home = child ? std::filesystem::path(std::getenv("KELPA_HOME")) : bench::freshHome("contacts");
    registerFoundationClasses();
    registerRelationsClasses();
    installChatStore();
    installRelationNoticeCenter();
    registerContactsScreens();
    UserSession::begin(kUserId);
    CurrentUser::installProvider([] { return std::optional<std::string>(kUserId); });
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();
    if (child) return;  // the child binds the store itself, as a sign-in does
    auto lists = SVListDB::shareListDB();
    if (!lists->createDatabaseWithUserId(kUserId)) std::abort();
    auto friends = SVModel::make<SVFriendModels>();
    const auto names = contactNames();
    for (int i = 0; i < kFriends; ++i) {
      auto person = SVFriendModel::createWithDictionary(
          {{"userId", std::to_string(100000 + i)}, {"userName", names[static_cast<std::size_t>(i)]}});
      person->groupId = SVFriendModel::kFriendsList;
      friends->items().push_back(person);
    }
    if (!lists->replaceListWithFriends(SVFriendModel::kFriendsList, friends)) std::abort();
  }
  ~Setup() {
    window.reset();
    navigation.reset();
    root.reset();
    rt::RunLoop::main().drain();
    std::error_code ignored;
    if (std::getenv(kChildVariable) == nullptr) std::filesystem::remove_all(home, ignored);
  }
};

Setup& setup() {
  static Setup& shared = bench::keepUntilEnd<Setup>();
  return shared;
}

std::shared_ptr<SVFriendModels> storedFriends() {
  return SVListDB::shareListDB()->queryFriendsByGroupId(SVFriendModel::kFriendsList, 0);
}

// The index titles the tab makes from the buckets.
std::vector<std::string> indexTitles(const SVURKeyModels& buckets) {
  std::vector<std::string> titles = {SVURContactViewController::kIndexGlass, SVURContactViewController::kStar};
  for (const auto& item : buckets)
    if (auto bucket = std::dynamic_pointer_cast<SVURKeyModel>(item)) titles.push_back(bucket->key());
  return titles;
}

// Bucketing alone, over models freshly read from the store (as each load
// reads them).
void BM_BucketTenThousandFriends(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto friends = storedFriends();
    state.ResumeTiming();
    auto buckets = friends->sortByKey("userName");
    auto titles = indexTitles(*buckets);
    benchmark::DoNotOptimize(titles);
    if (titles.size() < 10) state.SkipWithError("too few buckets");
  }
  state.SetItemsProcessed(state.iterations() * kFriends);
}
BENCHMARK(BM_BucketTenThousandFriends)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The store read and the bucketing: the whole of the tab's load off the main
// thread.
void BM_ReadAndBucketTenThousandFriends(benchmark::State& state) {
  for (auto _ : state) {
    auto buckets = storedFriends()->sortByKey("userName");
    benchmark::DoNotOptimize(buckets);
  }
  state.SetItemsProcessed(state.iterations() * kFriends);
}
BENCHMARK(BM_ReadAndBucketTenThousandFriends)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The spelling of every name once, uncached: what the first load after
// start-up adds to the bucketing (the spellings are kept for later loads).
void BM_SpellTenThousandNames(benchmark::State& state) {
  const auto names = contactNames();
  for (auto _ : state) {
    std::size_t letters = 0;
    for (const auto& name : names) letters += relations::pinyinOf(name).size();
    benchmark::DoNotOptimize(letters);
  }
  state.SetItemsProcessed(state.iterations() * kFriends);
}
BENCHMARK(BM_SpellTenThousandNames)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Friend models of `count` names (22,911 distinct ones at 100,000), each
// model's sort key (its name's spelling and index letter) made once before
// the clock, as a load after the first finds it.
std::shared_ptr<SVFriendModels> friendModels(int count) {
  auto friends = SVModel::make<SVFriendModels>();
  for (const auto& name : contactNames(count)) {
    auto person = SVFriendModel::createWithDictionary({{"userName", name}});
    (void)person->sortTextsOfKey("userName");
    friends->addObject(person);
  }
  return friends;
}

// The friends' own models bucketed (what the tab's load runs).
void BM_SortFriendModelsByKey(benchmark::State& state) {
  auto friends = friendModels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto buckets = friends->sortByKey("userName");
    benchmark::DoNotOptimize(buckets);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortFriendModelsByKey)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond));
})->MeasureProcessCPUTime();

// The floor: std::stable_sort of the same models on keys made before the
// clock (each model's section and spelling, as the store's sort takes
// them), "#" last, then the sections cut in one pass into lists of the
// models. Inside the clock only references to the keys are moved.
void BM_SortFriendModelsFloor(benchmark::State& state) {
  auto friends = friendModels(static_cast<int>(state.range(0)));
  struct Key {
    bool hash;
    std::string section;
    std::string spelling;
  };
  std::vector<Key> keys;
  keys.reserve(friends->count());
  for (const auto& item : friends->items()) {
    auto texts = static_cast<const SVFriendModel&>(*item).sortTextsOfKey("userName");
    const std::string section = texts->section.value_or("#");
    keys.push_back(Key{section == "#", section, std::move(texts->ordering)});
  }
  struct Entry {
    const Key* key;
    const std::shared_ptr<ModelObject>* item;
  };
  for (auto _ : state) {
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back(Entry{&keys[i], &friends->items()[i]});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.key->hash != b.key->hash) return b.key->hash;
      if (a.key->section != b.key->section) return a.key->section < b.key->section;
      return a.key->spelling < b.key->spelling;
    });
    std::vector<std::pair<const std::string*, std::vector<std::shared_ptr<ModelObject>>>> sections;
    for (const Entry& entry : entries) {
      if (sections.empty() || *sections.back().first != entry.key->section) {
        sections.push_back({&entry.key->section, {}});
      }
      sections.back().second.push_back(*entry.item);
    }
    benchmark::DoNotOptimize(sections);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortFriendModelsFloor)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond));
})->MeasureProcessCPUTime();

std::shared_ptr<SVURContactViewController> makeTab() {
  auto screen = std::dynamic_pointer_cast<SVURContactViewController>(
      rt::ClassRegistry::shared().create(SVURContactViewController::kClassName));
  if (!screen) std::abort();
  screen->type = SVURContactViewController::kTypeTab;
  return screen;
}

// Shows the tab and waits until its friends are in the laid-out table;
// false when they never arrive.
bool showTab(const std::shared_ptr<SVURContactViewController>& screen) {
  auto& s = setup();
  s.navigation->pushViewController(screen, false);
  const bool loaded = rt::RunLoop::main().runUntil([&] { return screen->loadsApplied() >= 1; }, std::chrono::seconds(30));
  rt::RunLoop::main().drain();
  s.window->layoutIfNeeded();
  screen->tableView()->layoutIfNeeded();
  return loaded && screen->tableView()->visibleCells().size() >= 5 && screen->keys().size() >= 10;
}

void popTab() {
  setup().navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
}

// The first open after start-up, in a process of its own (nothing spelled,
// read or kept yet): the child binds the relation store as a sign-in does,
// then at once makes the tab and waits for its friends in the laid-out
// table, wall time from the binding's return. Returns the milliseconds
// (and the process's CPU milliseconds in `cpuMs`), or a negative number when
// the friends never showed.
double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

double firstOpenInChild(double& cpuMs, double& drawnMs) {
  auto& s = setup();
  // Start-up has drawn a first screen, the chats tab under the tab bar the
  // person taps: the text engine and its fonts are up and have drawn Chinese
  // and Latin text (the rows' names not yet), the tab bar's icons are read
  // from the resources, the conversations' times formatted and a frame drawn.
  auto label = ui::View::make<ui::Label>(ui::Rect{0, 0, 200, 20});
  label->setText("联系人 Contacts");
  (void)label->sizeThatFits({200, 20});
  if (!ui::ScreenRenderer::render(*label).ok()) return -1;
  for (const char* icon : {"tab_tongxun", "tab_tongxun_select"}) (void)ui::Image::named(icon);
  (void)rt::DateFormatter("HH:mm").stringFromDate(rt::Date::now());
  if (!ui::ScreenRenderer::render(*s.window).ok()) return -1;
  if (!SVListDB::shareListDB()->createDatabaseWithUserId(kUserId)) return -1;
  // "settled": the tab opened once the reading ahead begun at the binding
  // is done (a user who opens it a moment after signing in).
  if (std::string(std::getenv(kChildVariable)) == "settled") {
    (void)UserSession::current()->component<relations::ContactsData>().searchLists();
  }
  const double cpuBefore = processCpuMs();
  const auto start = std::chrono::steady_clock::now();
  auto screen = makeTab();
  auto& nav = *setup().navigation;
  nav.pushViewController(screen, false);
  rt::RunLoop::main().runUntil([&] { return screen->loadsApplied() >= 1; }, std::chrono::seconds(30));
  rt::RunLoop::main().drain();
  setup().window->layoutIfNeeded();
  screen->tableView()->layoutIfNeeded();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  cpuMs = processCpuMs() - cpuBefore;
  // Then the frame the window shows, drawn as the window host draws each one
  // (reported beside: the figure above ends at the laid-out rows).
  const bool drawn = ui::ScreenRenderer::render(*setup().window).ok();
  drawnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The session's work ends before the process does (its queue still reads
  // the search's lists ahead).
  UserSession::endCurrent();
  return drawn && screen->loadsApplied() >= 1 && screen->keys().size() >= 10 ? ms : -1;
}

// Runs this program again as the child and reads the times it reports.
double runFirstOpenChild(const char* mode, double& cpuMs, double& drawnMs) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return -1;
  self[length] = '\0';
  const std::string command = "KELPA_CONTACTS_CHILD=" + std::string(mode) + " '" + std::string(self) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double ms = -1;
  if (std::fscanf(pipe, "%lf %lf %lf", &ms, &cpuMs, &drawnMs) != 3) ms = -1;
  pclose(pipe);
  return ms;
}

// Arg(0): the tab made at once after the binding (it waits for the reading
// ahead); Arg(1): made once that reading is done.
void BM_ContactsTabFirstOpenAfterStartUp(benchmark::State& state) {
  setup();
  double cpu = 0;
  double drawn = 0;
  for (auto _ : state) {
    double cpuMs = 0;
    double drawnMs = 0;
    const double ms = runFirstOpenChild(state.range(0) == 0 ? "at-once" : "settled", cpuMs, drawnMs);
    if (ms < 0) {
      state.SkipWithError("the child did not show the friends");
      return;
    }
    state.SetIterationTime(ms / 1000);
    cpu += cpuMs;
    drawn += drawnMs;
  }
  // The child's CPU time (every thread) over the same span as the wall time,
  // and the wall time until the window's frame is drawn.
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
  state.counters["drawn_ms"] = benchmark::Counter(drawn / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ContactsTabFirstOpenAfterStartUp)->Apply([](benchmark::internal::Benchmark* b) {
  bench::fiveRuns(b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
})->MeasureProcessCPUTime();

// A later open (the friends read and bucketed before, the store unchanged),
// wall time: the load runs on the contacts data's queue.
void BM_ContactsTabWarmOpen(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    auto screen = makeTab();
    if (!showTab(screen)) state.SkipWithError("the tab did not show its friends");
    state.PauseTiming();
    popTab();
    screen.reset();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ContactsTabWarmOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Keystrokes of the in-list search, each timed on its own (results over the
// search's lists and the overlay's table laid out): a search is begun on a
// newly opened tab, then the texts (1 to 3 characters, Latin or Chinese:
// many matches, then fewer) are typed, the text is cleared and they are
// typed again. Arg(0) Latin, Arg(1) Chinese; the counters give the first
// keystroke of the search, the first after the clear, and the slowest.
void BM_SearchKeystrokes(benchmark::State& state) {
  setup();
  const std::vector<std::string> texts[] = {{"a", "an", "ana"}, {"李", "李伟", "李伟明"}};
  const auto& typed = texts[state.range(0)];
  double first = 0, afterClear = 0, slowest = 0, total = 0;
  int strokes = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    auto screen = makeTab();
    if (!showTab(screen)) {
      state.SkipWithError("the tab did not show its friends");
      return;
    }
    auto overlay = screen->searchController();
    auto bar = screen->searchBar();
    overlay->searchBarTextDidBeginEditing(*bar);
    rt::RunLoop::main().drain();
    auto stroke = [&](const std::string& text) {
      const auto start = std::chrono::steady_clock::now();
      overlay->searchBarTextDidChange(*bar, text);
      overlay->searchTableView()->layoutIfNeeded();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      rows += screen->searchResults().empty() ? 0 : screen->searchResults()[0].size();
      slowest = std::max(slowest, ms);
      total += ms;
      ++strokes;
      return ms;
    };
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const double ms = stroke(typed[i]);
      if (i == 0) first += ms;
    }
    overlay->searchBarTextDidChange(*bar, "");
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const double ms = stroke(typed[i]);
      if (i == 0) afterClear += ms;
    }
    state.SetIterationTime(total / 1000);
    total = 0;
    overlay->hidden(false);
    popTab();
    screen.reset();
    rt::RunLoop::main().drain();
  }
  if (rows == 0) state.SkipWithError("no keystroke found anyone");
  const double runs = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / runs;
  state.counters["first_after_clear_ms"] = afterClear / runs;
  state.counters["slowest_ms"] = slowest;
  state.counters["strokes"] = strokes;
}
BENCHMARK(BM_SearchKeystrokes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kChildVariable) != nullptr) {
    double cpuMs = 0;
    double drawnMs = 0;
    const double ms = firstOpenInChild(cpuMs, drawnMs);
    std::printf("%.3f %.3f %.3f\n", ms, cpuMs, drawnMs);
    return bench::endProgram(0);
  }
  return bench::runBenchmarks(argc, argv, [] { setup(); });
}
