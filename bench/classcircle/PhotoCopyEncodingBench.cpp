// Photos of a friend-zone post with its class-circle copy ticked: nine
// 12-megapixel photos in the asset-library stand-in's saved photos, picked
// into the friend-zone composer (its full-screen images, untimed), then "发送"
// timed until both copies hold them: the photos encoded (off the main queue,
// so the time runs until the copy's upload set is made, not only while "发送"
// holds the main queue), the class-circle copy's upload set made and its first
// upload started, and, once the copy
// has been published (the wait on the stand-in untimed), the friend-zone
// post's upload set made and the post handed to the background send.
// Against the floor of the same work without the composer: the nine images
// and their grid thumbnails (the same reduction) encoded at quality 1.0 with
// libjpeg-turbo alone (the composer's sampling and DCT) and written to files,
// same run.

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/friendzone/SignedInPupil.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "friendzone/crosspost/SVFZSendMsgToClass.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"
#include "platform/camera/AssetsLibrary.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Window.h"
#include "tools/backend/http/routes/ClassCircleRoutes.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

constexpr int kPhotos = 9;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr auto kBound = std::chrono::seconds(60);

// A photo-like picture: smooth colour fields with fine grain.
std::string photoJpeg(int seed) {
  std::mt19937 random(static_cast<unsigned>(seed));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int grain = static_cast<int>(random() % 16);
      const auto r = static_cast<std::uint32_t>((x * 255 / kWidth + seed * 29 + grain) & 0xff);
      const auto g = static_cast<std::uint32_t>((y * 255 / kHeight + grain) & 0xff);
      const auto b = static_cast<std::uint32_t>(((x + y) / 40 + seed * 13 + grain) & 0xff);
      pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
  }
  return ui::Image::fromArgb32(kWidth, kHeight, std::move(pixels))->jpegData(0.92).value();
}

struct Setup {
  bench::SignedInPupil pupil{"photo-copy"};
  std::shared_ptr<backend::FriendZoneRoutes> fzRoutes;
  std::shared_ptr<backend::ClassCircleRoutes> czRoutes;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::vector<AlbumAsset> assets;
  std::vector<std::shared_ptr<ui::Image>> held;  // the picker's images of the assets

  Setup() {
    fzRoutes = backend::FriendZoneRoutes::install(*pupil.http);
    czRoutes = backend::ClassCircleRoutes::install(*pupil.http);
    pupil.signIn();
    registerFriendZoneScreens();
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();

    const auto scratch = pupil.home / "photos";
    std::filesystem::create_directories(scratch);
    for (int i = 0; i < kPhotos; ++i) {
      const auto file = scratch / ("IMG_" + std::to_string(1000 + i) + ".jpg");
      if (!rt::Files::writeAtomically(file.string(), photoJpeg(i)).ok()) std::abort();
      if (!camera::AssetsLibrary::addFile("", file).ok()) std::abort();
    }
    assets = AlbumAsset::allAssets();
    if (assets.size() != kPhotos) std::abort();
    for (const auto& asset : assets) held.push_back(asset.fullScreenImage());
  }
  ~Setup() {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    window.reset();
    navigation.reset();
    root.reset();
    rt::RunLoop::main().drain();
  }
};

Setup& setup() {
  static Setup& shared = bench::keepUntilEnd<Setup>();
  return shared;
}

// Each photo and its grid thumbnail encoded by libjpeg-turbo alone, the
// thumbnail reduced by the same image library call, both written to files of
// their own, as the composer does for each photo of the post.
void BM_FloorEncodeNineWithThumbnailsAndFiles(benchmark::State& state) {
  auto& s = setup();
  tjhandle handle = tjInitCompress();
  constexpr TJPF kNativeXrgb = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
  const auto folder = s.pupil.home / "floor";
  std::size_t bytes = 0;
  const auto encode = [&](const ui::Image& image) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::string jpeg;
    if (tjCompress2(handle, reinterpret_cast<const unsigned char*>(image.argb32().data()), image.pixelWidth(),
                    image.pixelWidth() * 4, image.pixelHeight(), kNativeXrgb, &buffer, &size, TJSAMP_420, 100,
                    TJFLAG_ACCURATEDCT) == 0) {
      jpeg.assign(reinterpret_cast<const char*>(buffer), size);
    }
    tjFree(buffer);
    return jpeg;
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    state.ResumeTiming();
    bytes = 0;
    int n = 0;
    for (const auto& image : s.held) {
      const std::string photo = encode(*image);
      const auto thumb = image->aspectFillToSize({SVFZImageUploadModel::kGridThumbSide, SVFZImageUploadModel::kGridThumbSide},
                                                 ui::InterpolationQuality::Medium);
      const std::string thumbJpeg = thumb ? encode(*thumb) : std::string();
      const auto file = folder / std::to_string(n++);
      if (photo.empty() || thumbJpeg.empty() || !rt::Files::createFile(file, photo).ok() ||
          !rt::Files::createFile(file.string() + ".thumb", thumbJpeg).ok()) {
        state.SkipWithError("a photo was not encoded or written");
      }
      bytes += photo.size();
    }
  }
  tjDestroy(handle);
  state.counters["photos"] = kPhotos;
  state.counters["pixels"] = s.held.empty() ? 0 : s.held.front()->pixelWidth() * s.held.front()->pixelHeight();
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FloorEncodeNineWithThumbnailsAndFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_NinePhotosEncodedAndHandedOverWithClassCircleCopy(benchmark::State& state) {
  auto& s = setup();
  auto& center = rt::NotificationCenter::defaultCenter();
  // Heard before the composer's own observers, which hand the post over.
  bool copyInFlight = false;
  bool handingOver = false;
  bool added = false;
  int copiesFailed = 0;
  int sent = 0;
  bool timing = true;
  using Clock = std::chrono::steady_clock;
  Clock::time_point since;
  double sendMs = 0;      // "发送" until the copy's upload has started
  double mainMs = 0;      // of which "发送" itself held the main queue
  double handOverMs = 0;  // the copy's end until the post is handed over
  auto msSince = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); };
  auto pause = [&] {
    if (timing) state.PauseTiming();
    timing = false;
  };
  auto resume = [&] {
    if (!timing) state.ResumeTiming();
    timing = true;
  };
  for (const char* name : {SVFZSendMsgToClass::kSucceededNotification, SVFZSendMsgToClass::kFailedNotification}) {
    center.addObserver(&s, name, nullptr, [&, name](const rt::Notification&) {
      if (name == std::string(SVFZSendMsgToClass::kFailedNotification)) ++copiesFailed;
      if (!copyInFlight) return;
      copyInFlight = false;
      handingOver = true;
      since = Clock::now();
      resume();
    });
  }
  center.addObserver(&s, SVFZBackGroundTask::kAddedNotification, nullptr, [&](const rt::Notification&) {
    if (!handingOver) return;
    pause();
    handOverMs += msSince();
    handingOver = false;
    added = true;
  });
  center.addObserver(&s, SVFZBackGroundTask::kFinishNotification, nullptr, [&](const rt::Notification&) { ++sent; });

  for (auto _ : state) {
    pause();
    auto composer = ui::ViewController::make<SVFZSendMsgViewController>();
    composer->hiddenBtnSelect = false;
    s.navigation->pushViewController(composer, false);
    rt::RunLoop::main().drain();
    if (!composer->btnSelect()->isSelected()) composer->onBtnSelectTouch();
    composer->assetPickerControllerDidFinishPickingAssets(s.assets);
    if (!rt::RunLoop::main().runUntil(
            [&] { return !composer->isSending() && composer->selectImages().size() == kPhotos; }, kBound)) {
      state.SkipWithError("the picked photos did not arrive");
      break;
    }
    const int sentBefore = sent;
    added = false;
    copyInFlight = false;
    resume();

    since = Clock::now();
    composer->commitSendMsg();
    mainMs += msSince();
    // The photos are written off the main queue: the copy's first upload
    // starts once they all are.
    const bool started = rt::RunLoop::main().runUntil(
        [&] {
          const auto& copy = composer->sendMsgToClass();
          return copy && copy->uploadSet() && copy->uploadSet()->localUrls.size() == kPhotos;
        },
        kBound);
    sendMs += msSince();
    if (!started) {
      state.SkipWithError("the class-circle copy's upload did not start");
      break;
    }

    pause();
    copyInFlight = true;
    const bool handedOver = rt::RunLoop::main().runUntil([&] { return added; }, kBound);
    pause();
    // Untimed: the background send of this post ends before the next pass.
    const bool delivered = handedOver && rt::RunLoop::main().runUntil([&] { return sent > sentBefore; }, kBound);
    s.navigation->popToRootViewControllerAnimated(false);
    composer.reset();
    rt::RunLoop::main().drain();
    copyInFlight = false;
    handingOver = false;
    resume();
    if (!handedOver || !delivered || copiesFailed > 0) {
      state.SkipWithError("the class-circle copy, the hand-over or the send failed");
      break;
    }
  }
  center.removeObserver(&s);
  state.counters["photos"] = kPhotos;
  state.counters["send_ms"] = benchmark::Counter(sendMs, benchmark::Counter::kAvgIterations);
  state.counters["send_main_ms"] = benchmark::Counter(mainMs, benchmark::Counter::kAvgIterations);
  state.counters["handover_ms"] = benchmark::Counter(handOverMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NinePhotosEncodedAndHandedOverWithClassCircleCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, [] { setup(); }); }
