#pragma once

// SVFZCountenanceViewController: a face keyboard that edits a text view, and
// the face table of the friend zone's texts.
//
// The table (arrayCountenanceText, phizDic) is served from EmoticonTable, the
// one list of the 60 codes and their images that the chat input's panel and
// the rich text read too; the dictionary is built from it once per process.
//
// The keyboard's view (kViewSize) holds a paging scroll view of three pages
// (tagged 100, 101, 102), a page control and an OK key. Loading the view fills
// the pages row by row with 32 x 32 face buttons (SVFDButton, tagged with the
// face index): rows = height / 42, columns = width / 45.5, both truncated,
// the last row of each page three faces short. There the delete key of each
// page (tagged 200) sits. A face goes in place of a selection that starts at
// least two characters before the end of the text, else at the end. Delete
// removes the selection, else a whole code ending at the caret whose "/" lies
// within the 5 characters before it, else one character. Holding delete
// repeats it: after 0.5 s, ten more at 0.1 s, then the text is cleared. The
// repeats run on the main queue's clock.
//
// No caller: kept as the friend zone's own face keyboard; the comment bar
// (SVFZCommentInputView) shows the chat input's emoticon panel instead.
//
// Made with ViewController::make<SVFZCountenanceViewController>(); main
// thread only. The delegate is held weakly, the text view strongly; both are
// dropped, and a pending repeat cancelled, when the keyboard goes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/ScrollView.h"

namespace ui {
class Control;
class PageControl;
class TextView;
}  // namespace ui

// Every operation is optional.
class SVFZCountenanceDelegate {
 public:
  virtual ~SVFZCountenanceDelegate() = default;
  // One character was deleted (not a selection, not a whole code).
  virtual void onDelete() {}
  virtual void onOK() {}
  // The code just entered.
  virtual void onEnterText(const std::string& text) { (void)text; }
  // The held delete key cleared the text.
  virtual void onDeleteAll() {}
};

class SVFZCountenanceViewController : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  static constexpr long kPageTagBase = 100;
  static constexpr long kPageCount = 3;
  static constexpr long kDeleteKeyTag = 200;
  static constexpr double kRowHeight = 42;
  static constexpr double kColumnWidth = 45.5;
  static constexpr double kFaceSide = 32;
  static constexpr double kFaceLeft = 6.75;
  static constexpr double kFaceTop = 5;
  // Faces the last row of a page leaves out, for the delete key.
  static constexpr long kLastRowShortBy = 3;
  // How far before the caret the "/" of a whole code may lie.
  static constexpr std::size_t kCodeWindow = 5;
  static constexpr double kRepeatStart = 0.5;
  static constexpr double kRepeatInterval = 0.1;
  static constexpr int kRepeatLimit = 10;
  static constexpr const char* kDeleteKeyBackground = "SVFZ_select_pic_bnt_normal";
  static constexpr const char* kDeleteKeyImage = "chat_close_normal.png";
  static constexpr const char* kOKTitle = "确定";
  static constexpr ui::Size kViewSize{320, 216};
  static constexpr ui::Size kScrollSize{320, 168};

  // The 60 codes in table order.
  static const std::vector<std::string>& arrayCountenanceText();
  // Code -> image name ("f000.png" ... "f059.png").
  static const std::map<std::string, std::string>& phizDic();

  ~SVFZCountenanceViewController() override;
  std::string className() const override { return "SVFZCountenanceViewController"; }
  void loadView() override;
  void viewDidLoad() override;

  std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<ui::PageControl> pageControl() const { return pageControl_.lock(); }
  std::shared_ptr<ui::Control> okButton() const { return okButton_.lock(); }
  std::shared_ptr<SVFZCountenanceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZCountenanceDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  void setTextView(std::shared_ptr<ui::TextView> textView) { textView_ = std::move(textView); }
  // Repeated deletions of the held delete key so far.
  int deleteCount() const { return deleteCount_; }

  // Actions.
  void onImageBtnTouch(ui::Control& sender);
  void onBackBtnTouch();
  void onDeleteTouchDown(ui::Control& sender);
  void onOKBtnTouch();
  void onPageControlValueChange();
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  void buildPage(const std::shared_ptr<ui::View>& page, std::size_t& next, long rows, long columns);
  // One check of the held delete key.
  void repeatDelete();
  void scheduleRepeat(double delay);
  // Deletes as the delete key does; true when a single character went.
  bool deleteBackward();

  std::weak_ptr<ui::ScrollView> scrollView_;
  std::weak_ptr<ui::PageControl> pageControl_;
  std::weak_ptr<ui::Control> okButton_;
  std::weak_ptr<SVFZCountenanceDelegate> delegate_;
  std::shared_ptr<ui::TextView> textView_;
  // The delete key being held; the repeat stops once it is no longer highlighted.
  std::weak_ptr<ui::Control> heldKey_;
  int deleteCount_ = 0;
};
