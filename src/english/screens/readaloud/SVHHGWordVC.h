#pragma once

// SVHHGWordVC: the pupil's practice of one word homework. It loads the words
// of the work, shows each on a page of its own (picture, word, phonetic
// symbol, meaning, example sentence), and runs the exercise word by word:
// the word's reference audio plays with an animated speaker, then the
// reading of the word follows. Start and pause share one button; the pages
// may be swiped only while the exercise is paused.
//
// Requests, folders and reference audio go through its ReadAloudManager;
// the screen renders and forwards. Every wait has an exit: words that
// cannot be had end in an alert that reloads or leaves; a word without
// audio can be skipped, the last one too. Opened by its typed name
// (WordReadAloudInputs) from the read-aloud list. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "english/navigation/ReadAloudScreenInputs.h"
#include "english/readaloud/SVKESHHGWord.h"
#include "english/screens/exam/SVCSSelfTipsView.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class EnglishTitleBar;
class MyIndicatorView;
class SVHHGImageView;
namespace english {
class ReadAloudManager;
class ReadAloudPlayer;
}

class SVHHGWordVC : public ui::ViewController,
                    public WordReadAloudInputs,
                    public SVCSSelfTipsViewDelegate,
                    public ui::ScrollViewDelegate {
 public:
  // What justPlayer plays, which decides what follows its end.
  enum PlayerType { kReference = 0 };
  enum AlertTag { kLeaveTag = 10000, kNoAudioTag = 10001, kLoadFailedTag = 60000 };
  static constexpr int kLabelTag = 10000;
  static constexpr int kFirstTickTag = 100;
  static constexpr const char* kStartTitle = "开始朗读";
  static constexpr const char* kPauseTitle = "暂停播放";
  static constexpr const char* kNoAudio = "没有该单词音频";

  SVHHGWordVC();
  ~SVHHGWordVC() override;
  std::string className() const override { return "SVHHGWordVC"; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // Controls.
  void playVideo();
  void backTo();
  // The application went to the background.
  void DidEnterBackground();

  void audioPlayerDidFinishPlaying();
  void tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long index) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // What tests and the crawler look at.
  const std::vector<SVKESHHGWord>& wordArray() const { return wordArray_; }
  const std::vector<std::shared_ptr<ui::View>>& scrollViewArray() const { return scrollViewArray_; }
  const std::vector<std::shared_ptr<ui::Label>>& wordLabelArray() const { return wordLabelArray_; }
  std::shared_ptr<SVHHGImageView> pictureAt(std::size_t word) const;
  const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
  const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::ImageView>& soundImageView() const { return soundImageView_; }
  const std::shared_ptr<ui::ImageView>& videoImageView() const { return videoImageView_; }
  const std::shared_ptr<SVCSSelfTipsView>& alert() const { return alert_; }
  const std::filesystem::path& oralFilePath() const;
  int currentIndex() const { return currentIndex_; }
  int count() const { return count_; }
  bool isStop() const { return isStop_; }
  bool isPlaying() const { return isPlaying_; }
  int playerType() const { return playerType_; }
  bool isSounding() const;

 private:
  void getWord();
  void showWords(std::vector<SVKESHHGWord> words);
  void buildPages();
  void initializeData();
  void initailizerTheView();
  void continuePlay();
  void nextWord();
  void nextPlay();
  void finishExercise();
  void pause();
  void stopPlayer();
  void clearJustPlayer();
  void startIconTimer();
  void stopIconTimer();
  void updateTheVideoView();
  void showCounter(int number);
  void leave();
  void showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancel,
                 std::vector<std::string> others = {});

  std::shared_ptr<english::ReadAloudManager> manager_;
  std::shared_ptr<english::ReadAloudPlayer> justPlayer_;
  std::vector<SVKESHHGWord> wordArray_;
  std::vector<std::string> wordVideoArray_;
  std::vector<std::string> wordPicArray_;
  std::vector<std::shared_ptr<ui::Label>> wordLabelArray_;
  std::vector<std::shared_ptr<ui::View>> scrollViewArray_;
  std::vector<std::shared_ptr<SVHHGImageView>> pictures_;
  std::shared_ptr<rt::Timer> timer_;
  int userId_ = 0;
  int currentIndex_ = 0;
  int count_ = 1;
  bool isStop_ = true;
  bool isPlaying_ = false;
  bool hasPlayOral_ = true;
  bool isExit_ = false;
  int playerType_ = kReference;
  int flag_ = 0;
  int alertTag_ = 0;
  rt::Clock::TimePoint startDate_{};

  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> backBtn_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> soundImageView_;
  std::shared_ptr<ui::ImageView> videoImageView_;
  std::shared_ptr<ui::Button> playBtn_;
  std::shared_ptr<MyIndicatorView> indicatorView_;
  std::shared_ptr<SVCSSelfTipsView> alert_;
};
