#pragma once

// SVCSSelfTipsView: the English module's own alert, a dimmed full-screen
// overlay holding a white panel: a blue gradient header with the title, the
// message, the cancel button (index 0, green face) and the further buttons
// (1 to n, white faces), in two columns when their count is even, else in
// one. A tap reports the index to the delegate (held weakly) and removes the
// alert; touches beside the panel reach nothing beneath and close nothing.
// Shown over the delegate's view when it is a screen or a view, else over
// the key window. Made with SVCSSelfTipsView::create(...); main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class SVCSSelfTipsView;

class SVCSSelfTipsViewDelegate {
 public:
  virtual ~SVCSSelfTipsViewDelegate() = default;
  virtual void tipsViewClickedButtonAtIndex(SVCSSelfTipsView& /*tipsView*/, long /*index*/) {}
};

class SVCSSelfTipsView : public ui::View {
 public:
  static std::shared_ptr<SVCSSelfTipsView> create(std::string title, std::string message,
                                                  std::weak_ptr<SVCSSelfTipsViewDelegate> delegate,
                                                  std::string cancelButtonTitle,
                                                  std::vector<std::string> otherButtonTitles = {});
  std::string className() const override { return "SVCSSelfTipsView"; }

  // Builds the face and puts the alert on screen.
  void show();
  // What a button's tap does.
  void pressButton(long index);

  void setDelegate(std::weak_ptr<SVCSSelfTipsViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& tipsTitle() const { return tipsTitle_; }
  const std::string& tipsMessage() const { return tipsMessage_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

 private:
  void build();

  std::string tipsTitle_;
  std::string tipsMessage_;
  std::string canButtonTitle_;
  std::vector<std::string> buttonTitles_;
  std::weak_ptr<SVCSSelfTipsViewDelegate> delegate_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::Label> messageLabel_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
};
