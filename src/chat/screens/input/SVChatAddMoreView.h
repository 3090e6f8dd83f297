#pragma once

// SVChatAddMoreView: the more panel below the chat input strip, 216 points
// high: seven items (an icon button and its title) in rows of four, tagged
// 40000 + index. A tap reports the button itself, so the receiver reads its
// tag; the panel swallows touches on its own background.
//
// Made with make<SVChatAddMoreView>(frame); main thread only; the delegate is
// held weakly.

#include <array>
#include <memory>
#include <string>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVChatAddMoreViewDelegate {
 public:
  virtual ~SVChatAddMoreViewDelegate() = default;
  virtual void clickMoreButton(ui::Button& button) { (void)button; }
};

class SVChatAddMoreView : public ui::View {
 public:
  static constexpr long kFirstTag = 40000;
  static constexpr double kHeight = 216;
  struct Item {
    const char* title;
    const char* image;
  };
  static constexpr std::array<Item, 7> kItems{{{"泰思科", "tsk_more.png"},
                                               {"相册", "xiangce.png"},
                                               {"拍照", "paizhao.png"},
                                               {"涂鸦", "tuya_new.png"},
                                               {"位置", "weizhi.png"},
                                               {"名片", "mingpian.png"},
                                               {"收藏", "wodeshoucang.png"}}};

  std::string className() const override { return "SVChatAddMoreView"; }
  void initWithFrame(const ui::Rect& frame) override;

  std::shared_ptr<SVChatAddMoreViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVChatAddMoreViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  // The item button with this tag, or nullptr.
  std::shared_ptr<ui::Button> buttonWithTag(long tag);

  void clickMoreOptionButton(ui::Button& button);

  void touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesMoved(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}
  void touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override {}

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> itemsView_;
  std::weak_ptr<SVChatAddMoreViewDelegate> delegate_;
};
