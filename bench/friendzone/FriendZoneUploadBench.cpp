// Friend-zone posts sent in the background on loopback: 100 posts of three
// 200 KiB pictures each handed to the friend zone's sender (the upload sets
// already made, as the composer leaves them), every picture uploaded one at a
// time through the IM file transfer to the IM stand-in and every post then
// sent to the back-end stand-in, until the last post is confirmed; against
// the floor of the same 300 files uploaded one after the other through the
// IM file transfer alone, in the same run.
//
// Every pass uploads pictures the stand-in has never held (a comment segment
// of its own in each JPEG), since the stand-in answers a file it already
// holds without its bytes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/friendzone/SignedInPupil.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZImageUpload.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "im/file/SVFileTransfer.h"
#include "im/file/SVFileTransferModel.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"

namespace {

constexpr int kPosts = 100;  // the posts of a pass (the benchmarks' argument)
constexpr int kPicturesPerPost = 3;
constexpr std::size_t kPictureBytes = 200 * 1024;
constexpr auto kPassBound = std::chrono::minutes(20);

// The signed-in pupil with the friend zone's routes installed; made once.
struct Setup {
  bench::SignedInPupil pupil{"friendzone-upload"};
  std::shared_ptr<backend::FriendZoneRoutes> routes;
  std::filesystem::path scratch;
  uint32_t userId = 0;
  std::vector<std::string> pictures;  // distinct JPEGs of about kPictureBytes
  int pass = 0;

  Setup() {
    scratch = pupil.home / "floor";
    std::filesystem::create_directories(scratch);
    routes = backend::FriendZoneRoutes::install(*pupil.http);
    pupil.signIn();
    userId = pupil.userId;
    pictures = makePictures();
  }
  ~Setup() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

  // Noise pictures whose JPEGs (quality 0.9) come near kPictureBytes.
  static std::vector<std::string> makePictures() {
    std::mt19937 random(7);
    std::vector<std::string> out;
    for (int i = 0; i < kPicturesPerPost; ++i) {
      int side = 300;
      std::string jpeg;
      for (;;) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
        for (auto& pixel : pixels) pixel = 0xff000000u | (random() & 0x00ffffffu);
        auto image = ui::Image::fromArgb32(side, side, std::move(pixels));
        jpeg = image->jpegData(0.9).value();
        if (jpeg.size() >= kPictureBytes) break;
        side += 20;
      }
      out.push_back(std::move(jpeg));
    }
    return out;
  }

  // Picture `index` with a comment segment naming it, so its bytes are new
  // to the stand-in.
  std::string uniquePicture(const std::string& tag, int index) const {
    const std::string& base = pictures[static_cast<std::size_t>(index % kPicturesPerPost)];
    const std::string text = tag + "-" + std::to_string(index);
    std::string comment = "\xff\xfe";
    const std::size_t length = text.size() + 2;
    comment.push_back(static_cast<char>(length >> 8));
    comment.push_back(static_cast<char>(length & 0xff));
    comment += text;
    return base.substr(0, 2) + comment + base.substr(2);
  }
};

Setup& setup() {
  static Setup& shared = bench::keepUntilEnd<Setup>();
  return shared;
}

void BM_FloorFileTransferAlone(benchmark::State& state) {
  auto& s = setup();
  const int postCount = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string tag = "floor" + std::to_string(++s.pass);
    std::vector<std::string> paths;
    for (int i = 0; i < postCount * kPicturesPerPost; ++i) {
      const std::string data = s.uniquePicture(tag, i);
      bytes += data.size();
      paths.push_back((s.scratch / (tag + "-" + std::to_string(i) + ".jpg")).string());
      if (!rt::Files::writeAtomically(paths.back(), data).ok()) std::abort();
    }
    int done = 0;
    int failed = 0;
    std::function<void()> next = [&] {
      if (done + failed >= static_cast<int>(paths.size()) || failed > 0) return;
      auto job = SVFileTransferModel::friendZonePictureUpload(*SessionManagerAccess::shared(), s.userId,
                                                              paths[static_cast<std::size_t>(done)]);
      job->terminalType = SVFZImageUpload::kTerminalType;
      job->userInfo = std::to_string(done);
      job->uploadSuccessedBlock = [&](const SVFileTransferModel::Ptr&) {
        ++done;
        next();
      };
      job->modelError = [&](const SVFileTransferModel::Ptr&, const rt::Status&) { ++failed; };
      SVFileTransfer::sharedInstance()->uploadFile(job);
    };
    state.ResumeTiming();

    next();
    const bool ended = rt::RunLoop::main().runUntil(
        [&] { return failed > 0 || done == static_cast<int>(paths.size()); }, kPassBound);

    state.PauseTiming();
    for (const auto& path : paths) (void)rt::Files::removeItem(path);
    state.ResumeTiming();
    if (!ended || failed > 0) {
      state.SkipWithError("a file was not uploaded");
      break;
    }
  }
  state.counters["files"] = postCount * kPicturesPerPost;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FloorFileTransferAlone)->Arg(kPosts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->MeasureProcessCPUTime();

void BM_PostsUploadedAndSent(benchmark::State& state) {
  auto& s = setup();
  const int postCount = static_cast<int>(state.range(0));
  auto* manager = friendzone::FriendZoneManager::current();
  int finished = 0;
  int failedPosts = 0;
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(&s, SVFZBackGroundTask::kFinishNotification, nullptr,
                     [&](const rt::Notification&) { ++finished; });
  center.addObserver(&s, SVFZBackGroundTask::kFailedNotification, nullptr,
                     [&](const rt::Notification&) { ++failedPosts; });
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string tag = "posts" + std::to_string(++s.pass);
    std::vector<std::shared_ptr<SVFZSendMsgModel>> posts;
    for (int p = 0; p < postCount; ++p) {
      std::vector<std::string> datas;
      for (int i = 0; i < kPicturesPerPost; ++i) {
        datas.push_back(s.uniquePicture(tag, p * kPicturesPerPost + i));
        bytes += datas.back().size();
      }
      auto set = SVFZImageUploadModel::ImageUploadWithData(datas, std::vector<std::string>(datas.size(), "jpg"));
      auto post = std::make_shared<SVFZSendMsgModel>();
      post->content = "运动会 " + tag + " " + std::to_string(p);
      post->upload = set->toDictionary();
      post->resourceType = SVFZResModel::kPictures;
      posts.push_back(std::move(post));
    }
    finished = 0;
    failedPosts = 0;
    const std::size_t storedBefore = s.routes->items().size();
    rt::RunLoop::main().drain();
    state.ResumeTiming();

    for (const auto& post : posts) manager->sendPostInBackground(post);
    const bool ended =
        rt::RunLoop::main().runUntil([&] { return failedPosts > 0 || finished == postCount; }, kPassBound);
    if (!ended || failedPosts > 0 || s.routes->items().size() != storedBefore + static_cast<std::size_t>(postCount)) {
      state.SkipWithError("a post was not sent");
      break;
    }
  }
  center.removeObserver(&s);
  state.counters["posts"] = postCount;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PostsUploadedAndSent)->Arg(kPosts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, [] { setup(); }); }
