// The drawing board's recording tick, its track file and its package.
//
// Recording tick: a full-screen board (320 x 568 points at scale 2, bitmaps
// of 640 x 1136 pixels) records with nodes kept; each iteration moves the
// finger, advances the manual clock by one 20 ms tick (the capture thread
// appends one node and strokes one segment) and runs the main queue, which
// shows the drawing layer. Measured on a fresh board and after 2,000 strokes
// were drawn, to show that a tick does not grow with the drawing. The tick
// alone (capture thread, main queue not run) is measured too.
//
// Track file: 100,000 records (pen, blank, eraser and time nodes) written by
// TrackFileOperation and read back node by node, against the same bytes
// written and read with plain buffered stdio, one record per call.
//
// Package: the track, one minute of voice (480 KB, 64 kbit/s) and 9 photos of
// 150 KB, both incompressible like real MP3 and JPEG data, packed into a
// package and unpacked again, against minizip alone writing and extracting
// the same files with the same settings.

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "drawing/board/DrawingBoard.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/input/TouchSimulator.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRecords = 100000;

// --- Recording tick ------------------------------------------------------------

struct Recording {
  Recording() : board(ui::View::make<DrawingBoard>({0, 0, 320, 568})), finger(board) {
    board->setBPipMessage(true);
    board->startRecord();
  }
  ~Recording() { board->cancelRecord(); }
  void tick(bool show) {
    rt::Clock::shared().advance(20ms);
    if (auto queue = board->workerQueue()) queue->sync([] {});
    if (show) rt::RunLoop::main().drain();
  }
  // One stroke of ten ticks across the board.
  void stroke(double y) {
    finger.touchDown({20, y});
    for (int i = 1; i <= 10; ++i) {
      finger.moveTo({20 + 28.0 * i, y});
      tick(true);
    }
    finger.touchesUp();
  }

  std::shared_ptr<DrawingBoard> board;
  ui::TouchSimulator finger;
};

void recordingTick(benchmark::State& state, bool show) {
  Recording recording;
  for (int i = 0; i < state.range(0); ++i) recording.stroke(10 + (i * 7) % 540);
  recording.finger.touchDown({10, 300});
  double x = 10;
  for (auto _ : state) {
    x = x >= 300 ? 10 : x + 3;
    recording.finger.moveTo({x, 300 + (x / 10)});
    recording.tick(show);
  }
  recording.finger.touchesUp();
  state.counters["nodes"] = static_cast<double>(recording.board->recordedNodes().size());
}

void BM_RecordingTickShown(benchmark::State& state) { recordingTick(state, true); }
BENCHMARK(BM_RecordingTickShown)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_RecordingTickCaptureThreadOnly(benchmark::State& state) { recordingTick(state, false); }
BENCHMARK(BM_RecordingTickCaptureThreadOnly)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// --- Track file ------------------------------------------------------------------

const std::vector<std::shared_ptr<SVBaseNode>>& trackNodes() {
  static const auto nodes = [] {
    std::vector<std::shared_ptr<SVBaseNode>> list;
    list.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      if (i % 12 == 0) {
        auto time = std::make_shared<SVTimeStampNode>();
        time->setTimestamp(i * 20);
        list.push_back(time);
      } else if (i % 5 == 0) {
        list.push_back(std::make_shared<SVBlankNode>());
      } else {
        auto pen = (i % 7 == 0) ? std::make_shared<SVEraseNode>() : std::make_shared<SVDrawNode>();
        pen->setLocation({static_cast<float>(i % 640), static_cast<float>(i % 1136)});
        pen->setColor(static_cast<std::uint8_t>(i % 8));
        pen->setWidth(static_cast<float>(i % 4));
        list.push_back(pen);
      }
    }
    return list;
  }();
  return nodes;
}

void BM_TrackFileWriteAndRead(benchmark::State& state) {
  const auto path = (rt::Home::shared().tmp() / "bench.svdt").string();
  const auto& nodes = trackNodes();
  for (auto _ : state) {
    TrackFileOperation writer;
    writer.openFile(path, false);
    writer.writeHeadToFile({"2026-12-13 10:00:00", 2000000, 640, 1136});
    writer.writeFrame(nodes);
    writer.closeFile();
    TrackFileOperation reader;
    reader.openFile(path, true);
    benchmark::DoNotOptimize(reader.getHeadFromFile());
    int read = 0;
    while (auto node = reader.getSvNodeFromFile()) ++read;
    if (read != kRecords) state.SkipWithError("records lost");
  }
}
BENCHMARK(BM_TrackFileWriteAndRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PlainBufferedWriteAndRead(benchmark::State& state) {
  const auto path = (rt::Home::shared().tmp() / "bench.raw").string();
  const std::string head = TrackFileOperation::encodeHead({"2026-12-13 10:00:00", 2000000, 640, 1136});
  std::vector<std::string> records;
  for (const auto& node : trackNodes()) records.push_back(TrackFileOperation::encodeNode(*node));
  char buffer[64];
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(head.data(), 1, head.size(), out);
    for (const auto& r : records) std::fwrite(r.data(), 1, r.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (std::fread(buffer, 1, 1, in) != 1) state.SkipWithError("short");
    std::fseek(in, static_cast<long>(head.size()), SEEK_SET);
    for (const auto& r : records) {
      if (std::fread(buffer, 1, r.size(), in) != r.size()) state.SkipWithError("short");
    }
    benchmark::DoNotOptimize(buffer);
    std::fclose(in);
  }
}
BENCHMARK(BM_PlainBufferedWriteAndRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// --- Package -----------------------------------------------------------------------

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The recording folder as a finished recording leaves it.
std::vector<std::pair<fs::path, std::string>> recordingFiles() {
  const fs::path track = TrackPackage::trackFolder();
  fs::create_directories(track / "photo");
  std::vector<std::pair<fs::path, std::string>> files;
  {
    TrackFileOperation writer;
    writer.openFile((track / "Track.svdt").string(), false);
    writer.writeHeadToFile({"2026-12-13 10:00:00", 60000, 640, 1136});
    const auto& nodes = trackNodes();
    writer.writeFrame({nodes.begin(), nodes.begin() + 3000});  // one minute of ticks
  }
  files.emplace_back(track / "Track.svdt", "track/Track.svdt");
  writeFile(track / "Track.mp3", randomBytes(480000, 1));
  files.emplace_back(track / "Track.mp3", "track/Track.mp3");
  for (unsigned i = 0; i < 9; ++i) {
    const std::string name = "A1B2C3D" + std::to_string(i);
    writeFile(track / "photo" / name, randomBytes(150000, 10 + i));
    files.emplace_back(track / "photo" / name, "track/photo/" + name);
  }
  return files;
}

void BM_PackageWriteAndUnpack(benchmark::State& state) {
  recordingFiles();
  const std::string package = TrackPackage::packagePath("sv");
  for (auto _ : state) {
    if (!TrackPackage::zip2SvdtFile(package).ok()) state.SkipWithError("not packed");
    TrackPackage::removeSvdtTmpPreviewDir();
    if (!TrackPackage::unzipSvdtFile(package).ok()) state.SkipWithError("not unpacked");
  }
}
BENCHMARK(BM_PackageWriteAndUnpack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_MinizipAloneWriteAndExtract(benchmark::State& state) {
  const auto files = recordingFiles();
  const std::string package = (rt::Home::shared().tmp() / "plain.zip").string();
  const fs::path out = rt::Home::shared().tmp() / "plain";
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    zipFile zip = zipOpen64(package.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [path, name] : files) {
      const std::string bytes = readWhole(path);
      zip_fileinfo info{};
      zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0);
      zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
      zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    fs::remove_all(out);
    unzFile unz = unzOpen64(package.c_str());
    for (int more = unzGoToFirstFile(unz); more == UNZ_OK; more = unzGoToNextFile(unz)) {
      char name[256] = {};
      unz_file_info64 info{};
      unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
      const fs::path target = out / name;
      fs::create_directories(target.parent_path());
      std::FILE* file = std::fopen(target.c_str(), "wb");
      unzOpenCurrentFile(unz);
      for (int n = 0; (n = unzReadCurrentFile(unz, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), file);
      unzCloseCurrentFile(unz);
      std::fclose(file);
    }
    unzClose(unz);
  }
}
BENCHMARK(BM_MinizipAloneWriteAndExtract)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] {
    bench::freshHome("drawing");
    rt::Log::setLevel(rt::Log::Level::Off);
    rt::Clock::shared().setManual(true);
  });
}
