#pragma once

// SVFaceDisPlayView: the emoticon panel that the chat input bar, the
// broadcast composer and the friend-zone inputs hold: the grid (SVFaceView)
// in a paging scroll view of three pages and a page control below it. It
// passes the grid's emoticon, delete and send taps on to its delegate, keeps
// the grid's page in step with the page shown (a swipe that has come to rest,
// or the page control), and swallows touches on its own background. Its
// owner gives it a frame 216 points high.
//
// Made with make<SVFaceDisPlayView>(frame); main thread only. The delegate is
// held weakly.

#include <memory>
#include <string>

#include "common/emotion/SVFaceView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/View.h"

namespace ui {
class PageControl;
}

class SVFaceDisplayViewDelegate {
 public:
  virtual ~SVFaceDisplayViewDelegate() = default;
  virtual void intputFaceCodeStr(const std::string& /*code*/) {}
  virtual void clickFaceDeleteButton() {}
  virtual void clickFaceSendButton() {}
};

class SVFaceDisPlayView : public ui::View, public ui::ScrollViewDelegate, public SVFaceViewDelegate {
 public:
  static constexpr const char* kDefaultSendTitle = "发送";

  std::string className() const override { return "SVFaceDisPlayView"; }
  void initWithFrame(const ui::Rect& frame) override;

  std::shared_ptr<SVFaceDisplayViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVFaceDisplayViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<SVFaceView>& faceView() const { return faceView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  // The normal-state title of every page's send button.
  void setSendbuttonTitle(const std::string& title);

  // The grid's taps, passed on.
  void intputFaceCode(const std::string& code) override;
  void clickTheDeleteButton() override;
  void clickTheSendButton() override;
  // A swipe has come to rest: the page is the offset over 320, truncated.
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // Touches on the panel's own background go nowhere.
  void touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesMoved(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}

 private:
  void pageChanged();

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<SVFaceView> faceView_;
  std::weak_ptr<SVFaceDisplayViewDelegate> delegate_;
};
