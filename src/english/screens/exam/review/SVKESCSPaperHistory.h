#pragma once

// SVKESCSPaperHistory: the pupil's review of an answered mock-exam paper, a
// row of pages swiped through: each choice question with its options, the
// pupil's choice and the reference answer; the dialogue and the passage with
// the transcript of every recording, the reference answer, the question's
// audio and the pupil's recorded answer; the picture talk with its picture,
// the recorded answer and the model answer. Every audio button is a remote
// audio button, so at most one item plays; a page change and leaving stop it.
//
// The paper and the answers come through its PaperReviewManager: from the
// device when the exam kept them, else from the server (and then kept). The
// screen renders and forwards. Failures end in an alert over a screen that
// can always be left. Opened by its typed name (PaperHistoryInputs) from the
// mock-exam list. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "english/exam/ListeningQuestionGroup.h"
#include "english/exam/PaperReviewPages.h"
#include "english/navigation/EnglishScreenInputs.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class MyIndicatorView;
class SVCSAudioView;
class SVKESCSAudioPart;
class SVKESCSPartView;
namespace english {
class PaperReviewManager;
}

class SVKESCSPaperHistory : public ui::ViewController,
                            public PaperHistoryInputs,
                            public ui::ScrollViewDelegate,
                            public ui::AlertViewDelegate {
 public:
  static constexpr int kIndicatorTag = 100;
  static constexpr const char* kTipsTitle = "提示";
  static constexpr const char* kNoData = "获取数据失败";
  static constexpr const char* kNoNetwork = "网络异常，且缺少本地数据！";

  std::string className() const override { return "SVKESCSPaperHistory"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The back button.
  void click();

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // What tests and the crawler look at.
  const std::vector<ListeningQuestionGroup>& myPaperArray() const { return myPaperArray_; }
  const rt::Json& myAnswerArray() const { return myAnswerArray_; }
  const std::vector<PaperReviewPage>& pages() const { return pages_; }
  const std::shared_ptr<ui::ScrollView>& mainScroll() const { return mainScroll_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<MyIndicatorView>& indicator() const { return indicator_; }
  const std::vector<std::shared_ptr<SVKESCSPartView>>& partViews() const { return partViews_; }
  const std::vector<std::shared_ptr<SVKESCSAudioPart>>& audioParts() const { return audioParts_; }
  const std::shared_ptr<SVCSAudioView>& passageAudio() const { return passageAudio_; }
  const std::shared_ptr<SVCSAudioView>& pictureAnswerAudio() const { return pictureAnswerAudio_; }
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
  int currentIndex() const { return currentIndex_; }

 private:
  void creatBasicUI();
  void loadDataFromNet();
  void creatFace();
  void showAlert(const std::string& message);
  double statusShift() const;
  void addChoicePage(const PaperReviewPage& page, double x);
  void addSpokenPage(const PaperReviewPage& page, double x);
  void addPicturePage(const PaperReviewPage& page, double x);
  // A vertically scrolling page with its white header; answers the header's bottom.
  std::shared_ptr<ui::ScrollView> spokenPageWithHeader(double x, const std::string& header, double& bottom);

  std::shared_ptr<english::PaperReviewManager> manager_;
  std::vector<ListeningQuestionGroup> myPaperArray_;
  rt::Json myAnswerArray_ = rt::Json::array();
  std::vector<PaperReviewPage> pages_;
  int currentIndex_ = 0;
  bool left_ = false;

  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<MyIndicatorView> indicator_;
  std::shared_ptr<ui::ScrollView> mainScroll_;
  std::vector<std::shared_ptr<SVKESCSPartView>> partViews_;
  std::vector<std::shared_ptr<SVKESCSAudioPart>> audioParts_;
  std::shared_ptr<SVCSAudioView> passageAudio_;
  std::shared_ptr<SVCSAudioView> pictureAnswerAudio_;
  std::shared_ptr<ui::ImageView> pictureView_;
};
