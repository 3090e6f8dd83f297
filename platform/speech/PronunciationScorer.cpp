/*
 * Turns a recording and its reference text into a score by handing both to a scorer in a
 * separately loaded library. score() asks for that module, which the first call opens and later
 * calls find in shared state under a mutex, then forwards its arguments unchanged. Splitting text
 * into words and looking for the model's files work without the module.
 */
#include "platform/speech/PronunciationScorer.h"

#include <cctype>
#include <mutex>
#include <sstream>

#include "platform/runtime/core/SharedLibrary.h"
#include "platform/runtime/log/Log.h"
#include "platform/speech/ScoringModule.h"
#include "platform/speech/SpeechEvaluator.h"

namespace speech {

namespace {

// Bytes from 0x80 up count as word characters, so trimming cannot cut into a multi-byte UTF-8
// letter.
bool isWordChar(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

struct LoadedModule {
  std::mutex mutex;
  bool tried = false;              // guarded by mutex
  ScoringModule* module = nullptr;  // guarded by mutex; the module's, until exit
};

// The module's scorer, loaded on first call (once per process); null when it cannot be loaded.
ScoringModule* scoringModule() {
  auto& loaded = rt::untilExit<LoadedModule>();
  std::lock_guard lock(loaded.mutex);
  if (loaded.tried) return loaded.module;
  // Set before the attempt, so a failed load is remembered: later calls return null without trying
  // or logging again.
  loaded.tried = true;
  auto library = rt::SharedLibrary::open(KELPA_SPEECH_MODULE);
  ScoringModuleEntry entry = nullptr;
  const rt::Status status = library.ok() ? library->resolve(kScoringModuleEntry, entry) : library.status();
  if (!status.ok()) {
    rt::Log::error("the pronunciation scorer cannot be loaded: {}", status.toString());
    return nullptr;
  }
  loaded.module = entry();
  return loaded.module;
}

}  // namespace

PronunciationScorer& PronunciationScorer::shared() { return rt::untilExit<PronunciationScorer>(); }

std::filesystem::path PronunciationScorer::modelRoot() { return "/usr/share/pocketsphinx/model/en-us"; }

bool PronunciationScorer::modelInstalled() {
  std::error_code ec;
  return std::filesystem::exists(modelRoot() / "en-us" / "mdef", ec) &&
         std::filesystem::exists(modelRoot() / "cmudict-en-us.dict", ec);
}

std::vector<std::string> PronunciationScorer::referenceWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    std::size_t b = 0, e = token.size();
    while (b < e && !isWordChar(static_cast<unsigned char>(token[b]))) ++b;
    while (e > b && !isWordChar(static_cast<unsigned char>(token[e - 1]))) --e;
    // For "(don't)," b stops at 1 and e at 6, giving "don't"; a token of punctuation alone ends
    // with b == e and is dropped.
    if (b < e) words.push_back(token.substr(b, e - b));
  }
  return words;
}

rt::Result<rt::Json> PronunciationScorer::score(const std::vector<int16_t>& pcm, const std::string& text) {
  auto* module = scoringModule();
  if (!module) return evaluationError(kErrorServer);
  return module->score(pcm, text);
}

}  // namespace speech
