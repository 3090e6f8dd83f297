// The class-circle feed over 1,000 posts of mixed rich text (faces, links,
// topics), pictures, voice notes and forwards, without network:
// - every row's height from the post alone (SVCZMainCell::getHeight), each
//   pass on texts the measure cache has not seen, beside the floor of
//   measuring the same plain texts with the text metrics alone;
// - each further page of 10 appended to a table of the feed's cells, reloaded
//   and scrolled to its last row, laid out with its visible cells made and
//   given their posts (the feed screen's own data-source steps: heights from
//   getHeight, cells of "SVCZMainCell" dequeued and handed their post).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/RichTextSamples.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr int kPosts = 1000;
constexpr int kPage = 10;

// Post `i` of a pass: its text ends in `tag` so that every pass is new to the
// measure cache. Every third has pictures (1 to 9), every fifth a voice
// note, every seventh forwards a post with its own text and pictures.
rt::Json postDictionary(int i, const std::string& tag) {
  const auto& parts = bench::richTextSamples();
  rt::Json post = {{"Id", std::to_string(100000 + i)},
                   {"uid", std::to_string(500 + i % 40)},
                   {"account", "用户" + std::to_string(i % 40)},
                   {"schoolName", "实验小学"},
                   {"userRole", i % 4 == 0 ? "1" : "2"},
                   {"createDate", std::to_string(1700000000000LL - i * 60000LL)},
                   {"txt", parts[static_cast<std::size_t>(i) % parts.size()] + " " + tag + std::to_string(i)},
                   {"Like", std::to_string(i % 13)},
                   {"mCount", std::to_string(i % 7)},
                   {"Count", std::to_string(i % 3)}};
  if (i % 3 == 0) {
    std::vector<std::string> urls;
    for (int p = 0; p <= i % 9; ++p) urls.push_back("http://pictures.example/" + std::to_string(i) + "/" + std::to_string(p));
    post["pictures"] = rt::Json(urls);
  }
  if (i % 5 == 0) post["Audio"] = "http://voice.example/" + std::to_string(i) + ".mp3";
  if (i % 7 == 0) {
    post["origintid"] = std::to_string(90000 + i);
    post["Origint"] = {{"Id", std::to_string(90000 + i)},
                       {"account", "老师"},
                       {"txt", parts[static_cast<std::size_t>(i + 3) % parts.size()] + " " + tag + "s" + std::to_string(i)},
                       {"pictures", {"http://pictures.example/source/" + std::to_string(i)}}};
  }
  return post;
}

std::vector<std::shared_ptr<SVCZTalkModel>> makePosts(const std::string& tag) {
  std::vector<std::shared_ptr<SVCZTalkModel>> posts;
  posts.reserve(kPosts);
  for (int i = 0; i < kPosts; ++i) posts.push_back(SVCZTalkModel::createWithDictionary(postDictionary(i, tag)));
  return posts;
}

void BM_FeedRowHeightsOf1000(benchmark::State& state) {
  int pass = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto posts = makePosts("p" + std::to_string(pass++) + "-");
    state.ResumeTiming();
    for (const auto& post : posts) total += SVCZMainCell::getHeight(*post);
  }
  benchmark::DoNotOptimize(total);
  state.counters["rows"] = kPosts;
}
BENCHMARK(BM_FeedRowHeightsOf1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The floor: the same texts (the post's and a forwarded source's), new to
// the cache as above, measured plain in the cell's font and widths.
void BM_FeedPlainTextsOf1000(benchmark::State& state) {
  const ui::Font font = ui::Font::systemFont(15);
  int pass = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto posts = makePosts("f" + std::to_string(pass++) + "-");
    state.ResumeTiming();
    for (const auto& post : posts) {
      total += ui::TextMetrics::sizeOfText(post->text(), font, {SVCZMainCell::kTextWidth, 0}).height;
      if (post->isForward()) {
        if (auto source = post->source())
          total += ui::TextMetrics::sizeOfText(source->text(), font, {SVCZMainCell::kForwardTextWidth, 0}).height;
      }
    }
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_FeedPlainTextsOf1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The feed's rows as its screen serves them.
class FeedSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::shared_ptr<SVCZTalkModels> list = SVModel::make<SVCZTalkModels>();

  int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(list->count()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<SVCZMainCell>(table.dequeueReusableCellWithIdentifier(SVCZMainCell::kIdentifier, path));
    cell->setModel(list->postAt(static_cast<std::size_t>(path.row)));
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    return SVCZMainCell::getHeight(*list->postAt(static_cast<std::size_t>(path.row)));
  }
};

// One iteration is one page; 99 pages take the feed from 10 posts to 1,000.
void BM_FeedPageOf10(benchmark::State& state) {
  const auto posts = makePosts("g-");
  auto source = std::make_shared<FeedSource>();
  const auto screen = ui::Screen::mainScreen().bounds();
  auto table = ui::TableView::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
  table->registerClass<SVCZMainCell>(SVCZMainCell::kIdentifier);
  table->setDataSource(source);
  table->setDelegate(source);
  for (int i = 0; i < kPage; ++i) source->list->items().push_back(posts[static_cast<std::size_t>(i)]);
  table->reloadData();
  table->layoutIfNeeded();
  std::vector<double> pages;
  std::size_t next = kPage;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPage; ++i) source->list->items().push_back(posts[next++]);
    table->reloadData();
    const auto last = ui::IndexPath::indexPathForRow(static_cast<int>(next - 1), 0);
    table->scrollToRowAtIndexPath(last, ui::TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    pages.push_back(seconds);
    auto cell = std::dynamic_pointer_cast<SVCZMainCell>(table->cellForRowAtIndexPath(last));
    if (!cell || cell->model() != posts[next - 1]) {
      state.SkipWithError("the page's last post is not laid out in sight");
      break;
    }
  }
  std::sort(pages.begin(), pages.end());
  state.counters["median_ms"] = pages.empty() ? 0 : pages[pages.size() / 2] * 1000;
  state.counters["slowest_ms"] = pages.empty() ? 0 : pages.back() * 1000;
  state.counters["rows"] = static_cast<double>(source->list->count());
}
BENCHMARK(BM_FeedPageOf10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kPosts / kPage - 1)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  // A home of its own: nothing the feed writes lands in a real one.
  return bench::runBenchmarks(argc, argv, [] { bench::freshHome("classcircle"); });
}
