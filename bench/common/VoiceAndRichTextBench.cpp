// The voice writer and the rich text runs.
//
// Encoding: one minute of 16 kHz mono PCM to MP3 at 128 kbit/s, quality 2
// (the read-aloud writer, PCMToMP3, fed in the speech kit's 3,200-byte
// buffers), against the lame command-line tool encoding the same PCM with the
// same settings, in one run. Wall time and CPU time (this process's, the
// writer thread included; the tool's as a waited-for child) are compared.
//
// Rich text: 1,000 mixed chat messages (emoticon codes, links, topics, plain
// Chinese and Latin text) analysed as a chat bubble does (emoticons, then
// links and topics), applied to an attributed string, and laid out on the
// deterministic text metrics at the bubble's 200-point width.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "common/richtext/SVTextImageRun.h"
#include "common/richtext/SVTextUrlRun.h"
#include "common/voice/PCMToMP3.h"
#include "platform/media/ToneSource.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/TextLayout.h"

namespace {

namespace fs = std::filesystem;

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One minute of a speech-like signal: three tones whose mix changes over time.
const std::vector<int16_t>& minuteOfPcm() {
  static const std::vector<int16_t> pcm = [] {
    constexpr std::size_t frames = 16000 * 60;
    std::vector<int16_t> a(frames), b(frames), c(frames), mix(frames);
    media::ToneSource(180, 1, 16000).read(a.data(), frames);
    media::ToneSource(740, 1, 16000).read(b.data(), frames);
    media::ToneSource(2300, 1, 16000).read(c.data(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
      const double envelope = 0.5 + 0.5 * ((i / 4000) % 3 == 0 ? 1.0 : 0.3);
      mix[i] = static_cast<int16_t>(envelope * (0.4 * a[i] + 0.2 * b[i] + 0.05 * c[i]));
    }
    return mix;
  }();
  return pcm;
}

fs::path benchFolder() {
  static const fs::path folder = bench::freshHome("voice");
  return folder;
}

double lastWriterWall = 0, lastWriterCpu = 0, lastToolWall = 0, lastToolCpu = 0;

void BM_PcmToMp3Minute(benchmark::State& state) {
  const auto& pcm = minuteOfPcm();
  const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
  const std::size_t total = pcm.size() * 2;
  const std::string path = (benchFolder() / "writer.mp3").string();
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds(RUSAGE_SELF);
    auto writer = PCMToMP3::create();
    writer->setFilePath(path);
    for (std::size_t at = 0; at < total; at += 3200) {
      writer->start();
      writer->addData(bytes + at, std::min<std::size_t>(3200, total - at));
    }
    writer->stop();
    lastWriterCpu = cpuSeconds(RUSAGE_SELF) - cpuStart;
    lastWriterWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.SetIterationTime(lastWriterWall);
  }
  state.counters["cpu_s"] = lastWriterCpu;
  state.counters["mp3_bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_PcmToMp3Minute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_LameToolMinute(benchmark::State& state) {
  const auto& pcm = minuteOfPcm();
  const fs::path raw = benchFolder() / "minute.pcm";
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  const std::string out = (benchFolder() / "tool.mp3").string();
  // No ReplayGain analysis: the writer does none.
  const std::string command = "lame --quiet --noreplaygain -r -s 16 --bitwidth 16 --signed --little-endian -m m --cbr -b 128 -q 2 - '" +
                              out + "' < '" + raw.string() + "' 2>/dev/null";
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds(RUSAGE_CHILDREN);
    const int status = std::system(command.c_str());
    if (status != 0) {
      state.SkipWithError("the lame tool failed (install the lame package)");
      return;
    }
    lastToolCpu = cpuSeconds(RUSAGE_CHILDREN) - cpuStart;
    lastToolWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.SetIterationTime(lastToolWall);
  }
  state.counters["cpu_s"] = lastToolCpu;
  state.counters["mp3_bytes"] = static_cast<double>(fs::file_size(out));
  std::printf("one minute at 16 kHz: writer %.1f ms wall / %.1f ms CPU, lame tool %.1f ms wall / %.1f ms CPU, "
              "ratio %.2f wall / %.2f CPU\n",
              lastWriterWall * 1e3, lastWriterCpu * 1e3, lastToolWall * 1e3, lastToolCpu * 1e3,
              lastWriterWall / lastToolWall, lastWriterCpu / lastToolCpu);
}
BENCHMARK(BM_LameToolMinute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

std::vector<std::string> mixedMessages() {
  const std::vector<std::string> parts{
      "今天的作业/微笑做完了吗？", "see http://www.kelpa.cn/homework?id=42 for details",
      "#期末考试# 下周一开始/OK/强", "plain text message without any token at all",
      "/OH YEAH 我们赢了/鼓掌/鼓掌/干杯", "www.example.com/a/b 和 #话题# 一起 /ok",
      "很长的一段中文消息，用来测试换行和测量的效果，里面没有表情也没有链接。",
      "mix 😀 emoji /酷 and https://b.org/x#y#z# end"};
  std::vector<std::string> messages;
  for (int i = 0; i < 1000; ++i) messages.push_back(parts[i % parts.size()] + " " + std::to_string(i));
  return messages;
}

void BM_RichTextThousandMessages(benchmark::State& state) {
  const auto messages = mixedMessages();
  const ui::Font font = ui::Font::systemFont(15);
  double height = 0;
  for (auto _ : state) {
    for (const auto& message : messages) {
      SVTextBaseRun::RunArray runs;
      std::string text = SVTextImageRun::analyzeText(message, runs);
      text = SVTextUrlRun::analyzeText0(text, runs);
      ui::AttributedString string(text, ui::TextAttributes().withFont(font).withColor(ui::Color::black()));
      for (const auto& run : runs) {
        run->setOriginFont(font);
        run->replaceTextWithAttributedString(string);
      }
      string.addParagraphStyle(ui::ParagraphStyle().withLineSpacing(5), {0, string.length()});
      if (state.range(0) == 0) {
        height += static_cast<double>(string.length());
        continue;
      }
      ui::TextLayoutOptions options;
      options.width = 200;
      options.defaultFont = font;
      height += ui::TextLayout(string, options).size().height;
    }
  }
  benchmark::DoNotOptimize(height);
}
// 0: analysis and marking only; 1: with the layout.
BENCHMARK(BM_RichTextThousandMessages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
