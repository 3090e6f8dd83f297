/*
 * Supplies the texts and the reference audio for read-aloud practice. For every name, the audio is
 * a bundled WAV reading converted to MP3, or a plain tone if that reading cannot be had. seed()
 * installs the audio routes first, then stores the sentences, the words and the teacher's unit
 * readings under the names that the JSON refers to. Audio and JSON are joined by these names
 * alone, so both must be changed together.
 */
#include "tools/run/DemoReadAloud.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/voice/PCMToMP3.h"
#include "platform/media/Resampling.h"
#include "platform/media/WavFileSource.h"
#include "platform/runtime/app/Bundle.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace {

// The position matters: sentence N is paired with the reading demo-sentence-N, and the paragraph
// break falls before the third.
constexpr const char* kSentences[] = {"A: Good morning, Tom.", "B: Good morning, Miss Li.", "I like English.",
                                      "It is fun."};

// Samples at the encoder's rate as MP3, through the client's own writer.
std::string mp3Of(const std::vector<int16_t>& samples, const std::string& name) {
  // The process id keeps two runs on one machine from writing the same temporary file, and the
  // name separates the readings within a run.
  const auto file = std::filesystem::temp_directory_path() /
                    ("kelpa-demo-" + name + "-" + std::to_string(::getpid()) + ".mp3");
  auto writer = PCMToMP3::create();
  writer->setFilePath(file.string());
  writer->start();
  std::vector<uint8_t> pcm(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Each sample becomes two bytes, low byte first, so 0x0102 is stored as 02 01.
    pcm[2 * i] = static_cast<uint8_t>(samples[i] & 0xff);
    pcm[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xff);
  }
  writer->addData(pcm);
  writer->stop();
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return bytes;
}

// `seconds` of a soft tone as MP3.
std::string toneMp3(double seconds, double hertz, const std::string& name) {
  std::vector<int16_t> samples(static_cast<std::size_t>(seconds * PCMToMP3::kSampleRate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(4000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / PCMToMP3::kSampleRate));
  return mp3Of(samples, name);
}

// The reference reading the build made of `name` (resources/readings), as
// MP3; a tone when the build made none.
std::string readingMp3(const std::string& name, double toneHertz) {
  // Falls back in two cases: the bundle has no such reading, or the WAV cannot be opened. Either
  // way the caller gets audio, so a name is never left without sound on this account.
  if (auto path = rt::Bundle::main().pathForResource("readings/" + name + ".wav")) {
    auto wav = media::WavFileSource::open(*path, 0);
    // The reading may have another sample rate than the encoder. Without resampling it would play
    // at the wrong speed and pitch.
    if (wav.ok()) return mp3Of(media::resampled(wav.value()->samples(), wav.value()->sampleRate(), PCMToMP3::kSampleRate), name);
  }
  return toneMp3(1.5, toneHertz, name);
}

// The names of the readings the teacher's units use (DemoTeacherAssign).
constexpr const char* kUnitReadings[] = {"u1p1s1", "u1p1s2", "u1p1s3", "u1p1s4", "u1p2s1", "u1p2s2",
                                         "u2p1s1", "u2p1s2", "word-hello", "word-goodbye", "word-friend",
                                         "word-father", "word-mother"};

}  // namespace

// The paragraph and the word list are stored per path and pupil, without a work id, so one text
// and one list serve the pupil's works of either kind.
void DemoReadAloud::seed(backend::HttpBackend& http, backend::EnglishRoutes& english, std::int64_t pupil) {
  auto audio = backend::ReadAloudAudioRoutes::install(http);
  std::string text;
  std::string files;
  for (std::size_t i = 0; i < std::size(kSentences); ++i) {
    const std::string name = "demo-sentence-" + std::to_string(i + 1);
    audio->putAudio(name, readingMp3(name, 330 + 55 * static_cast<double>(i)));
    // The second pair of sentences is a paragraph of its own.
    text += (i == 0 ? "" : i == 2 ? "※" : "|") + std::string(kSentences[i]);
    files += (i == 0 ? "" : "|") + name;
  }
  // These ids repeat the first row of DemoHomework, where detId 1 gives workId 1 + 100.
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
  // The last word has no example sentence, which gives the word page a case with that field empty.
  const DemoWord kWords[] = {{"hello", "həˈləʊ", "int. 你好", "Hello, I am Tom."},
                             {"morning", "ˈmɔːnɪŋ", "n. 早晨", "Good morning, Miss Li."},
                             {"English", "ˈɪŋɡlɪʃ", "n. 英语", ""}};
  rt::Json words = rt::Json::array();
  for (std::size_t i = 0; i < std::size(kWords); ++i) {
    const std::string name = "demo-word-" + std::to_string(i + 1);
    // The pitch matters just for the fallback tone: 440, 506 and 572 Hz keep the words distinct.
    audio->putAudio(name, readingMp3(name, 440 + 66 * static_cast<double>(i)));
    // Ids count from 301 and ord from 1, while wordFile must be the very name the audio was stored
    // under.
    words.push_back({{"wId", 301 + static_cast<int>(i)}, {"bookId", 7}, {"unitId", 1}, {"ord", i + 1},
                     {"wordType", 0}, {"words", kWords[i].words}, {"syllable", kWords[i].words},
                     {"symbol", kWords[i].symbol}, {"pretations", kWords[i].meaning},
                     {"sentences", kWords[i].sentence}, {"sentFile", ""}, {"wordFile", name},
                     {"wordPic", "demo-word-picture-" + std::to_string(i + 1)}});
  }
  english.setData("/v2/speeking/get_words_by_workid", pupil, words);
  // What the teacher assigns from the units is read the same way.
  for (std::size_t i = 0; i < std::size(kUnitReadings); ++i)
    audio->putAudio(kUnitReadings[i], readingMp3(kUnitReadings[i], 300 + 20 * static_cast<double>(i)));
}
