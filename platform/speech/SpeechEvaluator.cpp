/*
 * Builds the error Status for a failed attempt and chooses which evaluator create() returns. The
 * choice rests on one process-wide maker, guarded by a mutex: setMaker() replaces it, the reset
 * hook clears it, and create() falls back to the offline evaluator when it is empty.
 */
#include "platform/speech/SpeechEvaluator.h"

#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/speech/OfflineSpeechEvaluator.h"

namespace speech {

namespace {

struct EvaluatorMaker {
  EvaluatorMaker()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          maker = nullptr;
        }) {}

  std::mutex mutex;  // guards maker
  SpeechEvaluator::Maker maker;
  rt::ResetHook resetHook;
};

EvaluatorMaker& evaluatorMaker() {
  auto& slot = rt::untilExit<EvaluatorMaker>();
  slot.resetHook.arm();
  return slot;
}

}  // namespace

rt::Status evaluationError(const char* domain) {
  static const char* const kDomains[] = {kErrorRecording,       kErrorCompression,   kErrorSpeechTooLong,
                                         kErrorNoAnswer,        kErrorInvalidAppKey, kErrorTextTooLong,
                                         kErrorNotInDictionary, kErrorServer,        kErrorTextEmpty,
                                         kErrorConnection};
  long code = 0;
  for (long i = 0; i < static_cast<long>(std::size(kDomains)); ++i) {
    // Compares text, not pointers; the first domain in the table gives code 1, the tenth 10, and
    // an unlisted one keeps 0. The domain must not be null.
    if (std::string(kDomains[i]) == domain) code = i + 1;
  }
  return rt::Status::Error(domain, code, domain);
}

std::shared_ptr<SpeechEvaluator> SpeechEvaluator::create(const std::string& appKey) {
  Maker maker;
  {
    auto& slot = evaluatorMaker();
    std::lock_guard lock(slot.mutex);
    // Copied so that the maker runs after the lock is released; one that calls setMaker() would
    // otherwise deadlock on this mutex.
    maker = slot.maker;
  }
  if (maker) return maker(appKey);
  return OfflineSpeechEvaluator::create(appKey);
}

void SpeechEvaluator::setMaker(Maker maker) {
  auto& slot = evaluatorMaker();
  std::lock_guard lock(slot.mutex);
  slot.maker = std::move(maker);
}

}  // namespace speech
