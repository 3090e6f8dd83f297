/*
 * Checks the adapter between a speech evaluator and its delegate. The fixture swaps in a scripted
 * evaluator through the maker, a test queues a script on it, then starts and stops the adapter and
 * drains the main run loop. The delegate writes a log of what it hears, so order and content are
 * compared in one step. The shared audio session is checked as well, because results must leave it
 * in the playback category.
 */
#include "english/readaloud/SVKESHHGRecognizer.h"

#include <gtest/gtest.h>

#include "english/readaloud/ReadAloudSettings.h"
#include "platform/media/AudioSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/speech/ScriptedSpeechEvaluator.h"

namespace {

using speech::ScriptedSpeechEvaluator;

struct Heard : RecognizerDelegate {
  std::vector<std::string> log;
  std::string text;
  void beginOral() override { log.push_back("begin"); }
  // The pieces are joined as they arrive, so a lost, repeated or swapped piece shows up in `text`
  // even if the log has the right length.
  void onResult(const std::string& r, bool isLast) override {
    text += r;
    log.push_back(isLast ? "last" : "piece");
  }
  void endOral(const rt::Status& e) override { log.push_back(e.ok() ? "end" : "end:" + e.domain()); }
  void updateVolume(int v) override { log.push_back("volume " + std::to_string(v)); }
  void timeout() override { log.push_back("timeout"); }
  void recordingBuffer(const uint8_t*, std::size_t n) override { log.push_back("buffer " + std::to_string(n)); }
};

class SVKESHHGRecognizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The maker has to be in place before an adapter is created, because creation calls it and
    // fills `made_`. The tests then script and inspect that same evaluator.
    speech::SpeechEvaluator::setMaker([this](const std::string& key) {
      made_ = ScriptedSpeechEvaluator::create(key);
      return made_;
    });
  }
  std::shared_ptr<ScriptedSpeechEvaluator> made_;
};

TEST_F(SVKESHHGRecognizerTest, ForwardsTheSixReportsInOrderWithTheConfiguredKey) {
  // The key is set before the adapter exists, as the maker receives it during creation.
  ReadAloudSettings::setAppKey("abcdefghij0123456789abcdefghij0123456789");
  auto adapter = SVKESHHGRecognizer::create();
  ASSERT_TRUE(made_);
  EXPECT_EQ(made_->appKey(), "abcdefghij0123456789abcdefghij0123456789");
  auto heard = std::make_shared<Heard>();
  adapter->setDelegate(heard);
  const std::string result = ScriptedSpeechEvaluator::resultText(90, {{"cat", 9}});
  made_->addScript({{42}, {std::vector<uint8_t>(640, 0)}, true, result, 10, std::nullopt, false});

  adapter->setOralText("cat");
  adapter->start();
  adapter->stop();
  // Draining runs what the evaluator queued on the main loop; the log is compared after that.
  rt::RunLoop::main().drain();
  std::vector<std::string> expected{"begin", "volume 42", "buffer 640", "timeout"};
  // The comparison is strict so that the final piece is counted as "last", even when it is full.
  // With 25 characters there are two pieces and a last one of 5; with 20 there is one piece and a
  // last one of 10.
  for (std::size_t i = 0; i + 10 < result.size(); i += 10) expected.push_back("piece");
  expected.push_back("last");
  expected.push_back("end");
  EXPECT_EQ(heard->log, expected);
  EXPECT_EQ(heard->text, result);
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), kAudioSessionCategoryPlayback);

  // A missing text reaches the evaluator as an empty string, so the earlier "cat" does not stay in
  // force.
  adapter->setOralText(std::nullopt);
  EXPECT_EQ(made_->textsSet(), (std::vector<std::string>{"cat", ""}));
}

TEST_F(SVKESHHGRecognizerTest, WithoutADelegateReportsAreDroppedButResultsStillRestorePlayback) {
  auto adapter = SVKESHHGRecognizer::create();
  EXPECT_EQ(made_->appKey(), ReadAloudSettings::kDefaultAppKey);
  made_->addScript({{10}, {}, false, "{}", 0, std::nullopt, false});
  {
    auto heard = std::make_shared<Heard>();
    adapter->setDelegate(heard);
  }  // the delegate is gone: the adapter does not keep it
  // The session is first put into the recording category, otherwise the check below could pass on
  // a value left by an earlier test.
  media::AudioSession::sharedInstance().setCategory(media::kAudioSessionCategoryPlayAndRecord);
  adapter->start();
  adapter->stop();
  rt::RunLoop::main().drain();
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), kAudioSessionCategoryPlayback);
}

TEST_F(SVKESHHGRecognizerTest, AnErrorEndsTheAttemptAndCancelSilencesIt) {
  auto adapter = SVKESHHGRecognizer::create();
  auto heard = std::make_shared<Heard>();
  adapter->setDelegate(heard);
  made_->addScript({{}, {}, false, "", 0, std::string(speech::kErrorNotInDictionary), false});
  adapter->start();
  adapter->stop();
  rt::RunLoop::main().drain();
  // An error ends the attempt without a "last" entry, and its domain tells the delegate what went
  // wrong.
  EXPECT_EQ(heard->log, (std::vector<std::string>{"begin", std::string("end:") + speech::kErrorNotInDictionary}));

  heard->log.clear();
  adapter->start();
  // Cancelling before the loop is drained silences even the "begin" report. The cancel count below
  // shows that the evaluator itself was told.
  adapter->cancel();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(heard->log.empty());
  EXPECT_EQ(made_->cancels(), 1);
}

}  // namespace
