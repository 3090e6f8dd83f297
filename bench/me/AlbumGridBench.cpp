// The photo screen of an album of 10,000 photos (one page holds them all):
// - the grid's first screen: from the reply's list handed to the screen to
//   the content sized and the squares in sight made and placed;
// - the floor: the same squares made and placed in a bare scroll view, with
//   nothing of the screen around them;
// - for contrast, a square for every photo, what a grid without its rows in
//   sight would make.
// The pictures' addresses name a closed loopback port: the squares ask the
// picture loader, whose downloads fail off the main thread.

#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include <memory>
#include <string>

#include "common/photo/SVFZPhotoView.h"
#include "foundation/FoundationRegistry.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "me/screens/space/SVMSPhotoViewController.h"
#include "me/space/SVPohtoList.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Window.h"

namespace {

constexpr int kPhotos = 10000;
const std::string kUserId = "4242";

std::shared_ptr<SVModelPhotos> album() {
  auto photos = SVModel::make<SVModelPhotos>();
  for (int i = 0; i < kPhotos; ++i) {
    photos->addObject(rt::Json{{"photoId", i},
                               {"albumId", 1},
                               {"picName", std::to_string(i) + ".png"},
                               {"photoUrl", "http://127.0.0.1:9/space/" + std::to_string(i) + ".png"}});
  }
  return photos;
}

struct Setup {
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<SVModelPhotos> photos;

  Setup() {
    bench::freshHome("album");
    registerFoundationClasses();
    UserSession::begin(kUserId);
    CurrentUser::installProvider([] { return std::optional<std::string>(kUserId); });
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    photos = album();
    rt::RunLoop::main().drain();
  }
};

Setup& setup() {
  static Setup& shared = bench::keepUntilEnd<Setup>();
  return shared;
}

std::shared_ptr<SVMSPhotoViewController> loadedScreen() {
  auto screen = ui::ViewController::make<SVMSPhotoViewController>();
  screen->userId = kUserId;
  screen->photo = SVPohtoList::createWithDictionary({{"albumId", 1}, {"albumName", "校园生活"}});
  screen->view();
  return screen;
}

void BM_GridFirstScreen(benchmark::State& state) {
  auto photos = setup().photos;
  size_t squares = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = loadedScreen();
    state.ResumeTiming();
    screen->setDataSources(photos);
    state.PauseTiming();
    squares = 0;
    for (int i = 0; i < 40; ++i) squares += screen->squareAt(i) != nullptr;
    screen.reset();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
  state.counters["squares"] = static_cast<double>(squares);
}
BENCHMARK(BM_GridFirstScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void placeSquares(ui::ScrollView& scroll, const SVModelPhotos& photos, int count) {
  for (int i = 0; i < count; ++i) {
    auto square = ui::View::make<SVFZPhotoView>(
        ui::RectMake((i % 3) * 105 + 5, (i / 3) * 105 + 5, SVMSPhotoViewController::kSquare, SVMSPhotoViewController::kSquare));
    auto photo = photos.objectAtIndexAs<SVModelPhoto>(static_cast<size_t>(i));
    square->setImageURLForURL(rt::stringValue(*photo->photoUrl));
    scroll.addSubview(square);
  }
}

// The squares the first screen shows (six rows of three in sight, and one row beyond).
void BM_FloorSquaresInSight(benchmark::State& state) {
  auto photos = setup().photos;
  for (auto _ : state) {
    state.PauseTiming();
    auto scroll = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, 320, 504));
    state.ResumeTiming();
    scroll->setContentSize(ui::Size{320, (kPhotos + 2) / 3 * 105.0});
    placeSquares(*scroll, *photos, 21);
    state.PauseTiming();
    scroll.reset();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FloorSquaresInSight)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SquareForEveryPhoto(benchmark::State& state) {
  auto photos = setup().photos;
  for (auto _ : state) {
    state.PauseTiming();
    auto scroll = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, 320, 504));
    state.ResumeTiming();
    placeSquares(*scroll, *photos, kPhotos);
    state.PauseTiming();
    scroll.reset();
    rt::RunLoop::main().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SquareForEveryPhoto)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] { setup(); });
}
