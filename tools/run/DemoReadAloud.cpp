#include "tools/run/DemoReadAloud.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/voice/PCMToMP3.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace {

constexpr const char* kSentences[] = {"A: Good morning, Tom.", "B: Good morning, Miss Li.", "I like English.",
                                      "It is fun."};

// `seconds` of a soft tone as MP3, through the client's own writer.
std::string toneMp3(double seconds, double hertz) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("kelpa-demo-tone-" + std::to_string(static_cast<int>(hertz)) + ".mp3");
  auto writer = PCMToMP3::create();
  writer->setFilePath(file.string());
  writer->start();
  const int count = static_cast<int>(seconds * PCMToMP3::kSampleRate);
  std::vector<uint8_t> pcm(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    const auto sample = static_cast<int16_t>(4000 * std::sin(2 * M_PI * hertz * i / PCMToMP3::kSampleRate));
    pcm[2 * static_cast<std::size_t>(i)] = static_cast<uint8_t>(sample & 0xff);
    pcm[2 * static_cast<std::size_t>(i) + 1] = static_cast<uint8_t>((sample >> 8) & 0xff);
  }
  writer->addData(pcm);
  writer->stop();
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return bytes;
}

}  // namespace

void DemoReadAloud::seed(backend::HttpBackend& http, backend::EnglishRoutes& english, std::int64_t pupil) {
  auto audio = backend::ReadAloudAudioRoutes::install(http);
  std::string text;
  std::string files;
  for (std::size_t i = 0; i < std::size(kSentences); ++i) {
    const std::string name = "demo-sentence-" + std::to_string(i + 1);
    audio->putAudio(name, toneMp3(1.5, 330 + 55 * static_cast<double>(i)));
    // The second pair of sentences is a paragraph of its own.
    text += (i == 0 ? "" : i == 2 ? "※" : "|") + std::string(kSentences[i]);
    files += (i == 0 ? "" : "|") + name;
  }
  english.setData("/v2/speeking/get_work_detail_by_detid", pupil,
                  {{"detId", 1}, {"workId", 101}, {"courseCont", text}, {"courseFile", files},
                   {"workName", "Unit 1 Hello"}});

  // The word works: a word a page, each with its own reference tone.
  struct DemoWord {
    const char* words;
    const char* symbol;
    const char* meaning;
    const char* sentence;
  };
  const DemoWord kWords[] = {{"hello", "həˈləʊ", "int. 你好", "Hello, I am Tom."},
                             {"morning", "ˈmɔːnɪŋ", "n. 早晨", "Good morning, Miss Li."},
                             {"English", "ˈɪŋɡlɪʃ", "n. 英语", ""}};
  rt::Json words = rt::Json::array();
  for (std::size_t i = 0; i < std::size(kWords); ++i) {
    const std::string name = "demo-word-" + std::to_string(i + 1);
    audio->putAudio(name, toneMp3(0.8, 440 + 66 * static_cast<double>(i)));
    words.push_back({{"wId", 301 + static_cast<int>(i)}, {"bookId", 7}, {"unitId", 1}, {"ord", i + 1},
                     {"wordType", 0}, {"words", kWords[i].words}, {"syllable", kWords[i].words},
                     {"symbol", kWords[i].symbol}, {"pretations", kWords[i].meaning},
                     {"sentences", kWords[i].sentence}, {"sentFile", ""}, {"wordFile", name},
                     {"wordPic", "demo-word-picture-" + std::to_string(i + 1)}});
  }
  english.setData("/v2/speeking/get_words_by_workid", pupil, words);
}
