/*
 * Drives two kinds of speech evaluator and checks what each tells its delegate, and in what order.
 * The offline tests put the shared clock in manual mode and hand over prepared samples in place of
 * the microphone, so recording moves on when a test advances the clock. The scripted tests replay
 * prepared attempts instead. In both, a test sets the delegate and text, starts and stops an
 * attempt, then turns the main run loop, through which the reports arrive, until an end comes or a
 * time bound passes.
 */
#include <gtest/gtest.h>

#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/WavFileSource.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/speech/OfflineSpeechEvaluator.h"
#include "platform/speech/PronunciationScorer.h"
#include "platform/speech/ScriptedSpeechEvaluator.h"
#include "tests/platform/speech/EspeakReading.h"
#include "tests/support/Bounds.h"

namespace {

using speech::ScriptedSpeechEvaluator;

// Everything an evaluator reported, in order, as short words.
struct Reports : speech::SpeechEvaluatorDelegate {
  // Volumes and buffers are kept out of the log: their number depends on the length of the audio,
  // and the tests compare log entries by position.
  std::vector<std::string> log;
  std::string result;
  std::vector<int> volumes;
  std::size_t bufferBytes = 0;
  // Empty until onEnd, which makes it the signal the waits look for. It must be reset before the
  // same object is used for another attempt.
  std::optional<rt::Status> end;

  void onBegin() override { log.push_back("begin"); }
  // Pieces are joined as they come, so the result is whole once "last" has been logged.
  void onResult(const std::string& piece, bool isLast) override {
    log.push_back(isLast ? "last" : "piece");
    result += piece;
  }
  void onEnd(const rt::Status& error) override {
    log.push_back(error.ok() ? "end" : "end:" + error.domain());
    end = error;
  }
  void onVadTimeout() override { log.push_back("timeout"); }
  void onVolume(int level) override { volumes.push_back(level); }
  void onRecordingBuffer(const uint8_t*, std::size_t length) override { bufferBytes += length; }

  bool waitForEnd() {
    return rt::RunLoop::main().runUntil([this] { return end.has_value(); },
                                        std::chrono::duration_cast<std::chrono::milliseconds>(testing_support::kBound));
  }
};

class OfflineSpeechEvaluatorTest : public ::testing::Test {
 protected:
  // The clock turns manual before the evaluator exists, so no part of an attempt runs on real
  // time.
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    evaluator_ = speech::OfflineSpeechEvaluator::create("0123456789abcdef0123456789abcdef01234567");
    evaluator_->setDelegate(reports_);
  }

  // The maker keeps its own copy of the samples and gives out a new source at each call, so a
  // later attempt hears them from the beginning. It ignores the format asked for and serves 16000
  // samples a second.
  void hear(std::vector<int16_t> samples) {
    media::AudioInput::setSourceMaker([samples](const media::PcmFormat&) {
      return std::make_unique<media::WavFileSource>(samples, 16000);
    });
  }
  // Lets the microphone record `seconds` and waits until the buffers reached
  // the main queue.
  void record(double seconds) {
    // Ten buffers a second, cut down to whole ones: 2.67 s gives 26. A part-filled last buffer is
    // not waited for.
    const std::size_t expected =
        static_cast<std::size_t>(seconds * 10) * speech::OfflineSpeechEvaluator::kBufferBytes;
    rt::Clock::shared().advance(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    // The byte count runs on over the whole attempt while the expected figure covers this call
    // alone, so a second call on the same reports could return early. An end also stops the wait,
    // since no more buffers need follow it.
    ASSERT_TRUE(rt::RunLoop::main().runUntil(
        [&] { return reports_->bufferBytes >= expected || reports_->end.has_value(); },
        std::chrono::duration_cast<std::chrono::milliseconds>(testing_support::kBound)));
  }

  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
  std::shared_ptr<speech::OfflineSpeechEvaluator> evaluator_;
};

TEST_F(OfflineSpeechEvaluatorTest, RecordsAReadingAndReportsItsScoreInPiecesThenTheEnd) {
  if (!speech::PronunciationScorer::modelInstalled() || !speech_testing::espeakInstalled()) GTEST_SKIP();
  const std::string text = "I like to read books every morning";
  auto samples = speech_testing::reading(text);
  hear(samples);
  evaluator_->setText(text);
  evaluator_->start();
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategoryPlayAndRecord);
  // The extra 0.3 s makes up for the cut to whole buffers. A reading of 2.37 s fills 23.7 buffers
  // and 26 are awaited, so its last sample is covered by the byte check below.
  record(static_cast<double>(samples.size()) / 16000 + 0.3);
  evaluator_->stop();
  ASSERT_TRUE(reports_->waitForEnd());

  // Four is the least possible: begin, one piece, last, end. The entry before the final one is
  // indexed below, so a shorter log must stop the test here.
  ASSERT_GE(reports_->log.size(), 4u);
  EXPECT_EQ(reports_->log.front(), "begin");
  EXPECT_EQ(reports_->log.back(), "end");
  EXPECT_EQ(reports_->log[reports_->log.size() - 2], "last");
  EXPECT_GT(std::count(reports_->log.begin(), reports_->log.end(), "piece"), 0) << "a long result comes in pieces";
  EXPECT_GE(reports_->bufferBytes, samples.size() * 2);
  ASSERT_FALSE(reports_->volumes.empty());
  EXPECT_GT(*std::max_element(reports_->volumes.begin(), reports_->volumes.end()), 5);
  for (int v : reports_->volumes) EXPECT_LE(v, 100);
  // With exceptions turned off, bad JSON comes back as a discarded value. A good parse also shows
  // that the pieces joined up in the right order.
  auto result = rt::Json::parse(reports_->result, nullptr, false);
  ASSERT_FALSE(result.is_discarded()) << reports_->result;
  EXPECT_GE(result["lines"][0]["score"].get<double>(), 50.0);
}

TEST_F(OfflineSpeechEvaluatorTest, EndsAnAttemptThatCannotRunWithTheKitsDomain) {
  struct Case {
    std::string appKey;
    std::string text;
    bool microphone;
    const char* domain;
  } cases[] = {
      {"", "hello", true, speech::kErrorInvalidAppKey},
      {"key", "  ", true, speech::kErrorTextEmpty},
      {"key", "hello", false, speech::kErrorRecording},
  };
  // Each case breaks one condition and meets the ones listed before it, so the domain shows which
  // check ended the attempt. New reports and a new evaluator keep the logs apart.
  for (const auto& c : cases) {
    media::AudioInput::setHasAudioInput(c.microphone);
    auto reports = std::make_shared<Reports>();
    auto evaluator = speech::OfflineSpeechEvaluator::create(c.appKey);
    evaluator->setDelegate(reports);
    evaluator->setText(c.text);
    evaluator->start();
    ASSERT_TRUE(reports->waitForEnd()) << c.domain;
    // The end is the whole log: an attempt that cannot run never reports a begin.
    EXPECT_EQ(reports->log, std::vector<std::string>{std::string("end:") + c.domain});
    EXPECT_FALSE(evaluator->isRecording());
  }
}

TEST_F(OfflineSpeechEvaluatorTest, SilenceBringsOneTimeoutAndCancelDropsTheResult) {
  hear(std::vector<int16_t>(16000 * 8, 0));
  evaluator_->setText("hello");
  evaluator_->start();
  // One second past the limit, so that a timeout repeated with later silent buffers would raise
  // the count above one.
  record(speech::OfflineSpeechEvaluator::kVadSeconds + 1);
  EXPECT_EQ(std::count(reports_->log.begin(), reports_->log.end(), "timeout"), 1);
  evaluator_->stop();
  // Cancelled before the loop turns again, so a result that stop has set going must be dropped on
  // its way.
  evaluator_->cancel();
  // The condition is never true, so the loop runs for the whole brief time and a late result has
  // its chance to show up.
  rt::RunLoop::main().runUntil([] { return false; },
                               std::chrono::duration_cast<std::chrono::milliseconds>(testing_support::kBrief));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(reports_->end.has_value()) << "a cancelled attempt reports nothing more";
  EXPECT_EQ(reports_->result, "");
}

TEST(ScriptedSpeechEvaluatorTest, PlaysEachScriptInOrderAndTheLastOneAgain) {
  auto evaluator = ScriptedSpeechEvaluator::create();
  auto reports = std::make_shared<Reports>();
  evaluator->setDelegate(reports);
  const std::string good = ScriptedSpeechEvaluator::resultText(90, {{"I", 9}, {"sil", 0}, {"like", 9.5}});
  evaluator->addScript({{10, 40}, {std::vector<uint8_t>(320, 1)}, true, good, 7, std::nullopt, false});
  evaluator->addScript({{}, {}, false, "", 0, std::string(speech::kErrorNotInDictionary), false});

  evaluator->setText("I like");
  evaluator->start();
  evaluator->stop();
  ASSERT_TRUE(reports->waitForEnd());
  EXPECT_EQ(reports->result, good);
  EXPECT_EQ(reports->volumes, (std::vector<int>{10, 40}));
  EXPECT_EQ(reports->bufferBytes, 320u);
  EXPECT_EQ(reports->log[0], "begin");
  EXPECT_EQ(reports->log[1], "timeout");
  EXPECT_EQ(reports->log.back(), "end");
  EXPECT_EQ(std::count(reports->log.begin(), reports->log.end(), "last"), 1);
  // The division rounds up: a text of 20 characters in sevens gives 26 / 7 = 3 parts, of 7, 7 and
  // 6. The final part is logged as "last", hence one less.
  EXPECT_EQ(std::count(reports->log.begin(), reports->log.end(), "piece"),
            static_cast<long>((good.size() + 6) / 7) - 1);

  // The second script serves both rounds, as no third one follows it. Without the reset, the wait
  // would return at once on the previous end.
  for (int attempt = 0; attempt < 2; ++attempt) {
    reports->end.reset();
    reports->log.clear();
    evaluator->start();
    evaluator->stop();
    ASSERT_TRUE(reports->waitForEnd());
    EXPECT_EQ(reports->log, (std::vector<std::string>{"begin", std::string("end:") + speech::kErrorNotInDictionary}));
  }
  // The text was set once and holds for all three starts.
  EXPECT_EQ(evaluator->textsSet(), std::vector<std::string>{"I like"});
  EXPECT_EQ(evaluator->starts(), 3);
}

TEST(ScriptedSpeechEvaluatorTest, CancelDropsWhatIsQueuedAndCreateUsesTheTestsMaker) {
  std::shared_ptr<ScriptedSpeechEvaluator> made;
  // The maker keeps the concrete object, since the script and the key are reached through it and
  // not through the general interface.
  speech::SpeechEvaluator::setMaker([&](const std::string& key) {
    made = ScriptedSpeechEvaluator::create(key);
    return made;
  });
  auto evaluator = speech::SpeechEvaluator::create("the key");
  ASSERT_EQ(evaluator, made);
  EXPECT_EQ(made->appKey(), "the key");
  auto reports = std::make_shared<Reports>();
  evaluator->setDelegate(reports);
  made->addScript({{50}, {}, false, ScriptedSpeechEvaluator::resultText(80, {{"cat", 8}}), 0, std::nullopt, false});
  evaluator->start();
  evaluator->stop();
  evaluator->cancel();
  rt::RunLoop::main().drain();
  // The loop did not turn between start and cancel, so even the begin was still queued and is
  // dropped too.
  EXPECT_TRUE(reports->log.empty());
  EXPECT_TRUE(reports->volumes.empty());
}

}  // namespace
