#pragma once

// SVKELinkingController: the front door of the English module. It has the
// English manager ask the module's speech service whether the module
// session's user may enter (the manager keeps the returned record), shows a
// spinning picture meanwhile, and half a second after the answer opens the
// guide pages (the school has not opened the module) or the container of the
// user's role (pupils SVKESMainVC, teachers SVKETMainVC); any other role
// leaves it where it is. A failed check alerts "连接出错了" and the button
// under the spinner retries; while a retry runs it cancels ("再次连接"), which
// lets the request already sent still be answered.
//
// Made by name (EnglishEntryInputs::kEntry) by the study desk, which fills
// the module session first. Main thread only.

#include <memory>
#include <string>

#include "english/manager/EnglishManager.h"
#include "english/navigation/EnglishScreenInputs.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class MyIndicatorView;

class SVKELinkingController : public ui::ViewController, public EnglishEntryInputs {
 public:
  static constexpr const char* kRetryTitle = "    重 试";
  static constexpr const char* kCancelTitle = "    取 消";
  static constexpr const char* kRetryingTitle = "取 消";
  static constexpr const char* kCancelledTitle = "再次连接";

  std::string className() const override { return "SVKELinkingController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void buildUIFace();
  void loadData();
  void transitionOther(int errcode);
  void tranToMain(int role);
  void cancelOrLink();
  void backTo();
  // The colour's red, green and blue times `percent`; alpha times `percent`
  // below 1, else 1.
  static ui::Color getPercentColorFromColor(const ui::Color& color, double percent);

  bool isLInk() const { return isLInk_; }
  const std::shared_ptr<MyIndicatorView>& actor() const { return actor_; }
  const std::shared_ptr<ui::Button>& cancel() const { return cancel_; }
  const std::shared_ptr<ui::ImageView>& logo() const { return logo_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

 private:
  void handle(const english::EntryResult& result);

  bool isLInk_ = false;
  std::shared_ptr<MyIndicatorView> actor_;
  std::shared_ptr<ui::Button> cancel_;
  std::shared_ptr<ui::ImageView> logo_;
  std::shared_ptr<ui::Button> backButton_;
};
