#pragma once

// SVShockViewController: "摇一摇". The accelerometer is read 50 times a
// second; the sixth strong sample (above 2 g on an axis) within a 1.5 s
// window makes a shake, as does a left or right swipe on the hand. A shake
// vibrates and sounds as the reminder switches say and plays the hand; after
// 1 s people are drawn from the relation store (ShakeDraw) and after a
// further second the panel "同时在摇的好友" rises with them (the found sound),
// or, with nobody, the nothing-found sound plays; a 3 s fallback ends a shake
// that found nobody. Further shakes wait until the outcome. A row opens that
// person's page.
//
// Made with ui::ViewController::make<SVShockViewController>() (also by its
// typed name, ShakeScreenInputs, for the discover tab) and pushed with the
// bottom bar hidden. The
// window of strong samples is shared by every instance for the life of the
// process (resetDetection() for tests). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ShakeScreenInputs.h"
#include "me/screens/shake/ShakeDraw.h"
#include "platform/device/MotionManager.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui

class SVShockViewController : public SVUIViewController,
                              public ShakeScreenInputs,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "摇一摇";
  static constexpr double kUpdateInterval = 0.02;
  static constexpr double kStrong = 2.0;
  static constexpr double kWindowSeconds = 1.5;
  static constexpr int kStrongBeforeShake = 5;

  ~SVShockViewController() override;
  std::string className() const override { return ShakeScreenInputs::kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // One accelerometer sample: whether it completes a shake.
  static bool isShake(const device::MotionManager::Sample& sample);
  static void resetDetection();
  // The random source of the draws (the system's by default) and the
  // relation store drawn from (the signed-in user's by default).
  static void setRandomSource(ShakeDraw::Random random);
  static void setRelationSource(std::optional<ShakeDraw::Source> source);

  void beginShake();
  ShakeDraw::People getShackListMaxNum();
  void callbackShake();
  void shackSuccess();
  void shackFailed();
  void playImageAndAudio();
  void upAndDown();

  const ShakeDraw::People& shakeListUserInfo() const { return shakeListUserInfo_; }
  bool isAlreadyShake() const { return isAlreadyShake_; }
  bool isPanelDown() const { return panelDown_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  const std::shared_ptr<ui::ImageView>& handImageView() const { return handImage_; }
  const std::shared_ptr<ui::Button>& draggerButton() const { return dragger_; }
  const std::shared_ptr<device::MotionManager>& motionManager() const { return motion_; }
  // The shaking, found and nothing-found sounds.
  media::SystemSound::SoundId shakingSound() const { return sounds_[0]; }
  media::SystemSound::SoundId foundSound() const { return sounds_[1]; }
  media::SystemSound::SoundId nothingSound() const { return sounds_[2]; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void doBack();
  void startUpdates();
  void setBarHidden(bool hidden);
  void placePanel(bool up);

  ShakeDraw::People shakeListUserInfo_;
  bool isAlreadyShake_ = false;
  bool panelDown_ = true;
  bool hiddenNavi_ = false;
  media::SystemSound::SoundId sounds_[3] = {0, 0, 0};
  std::shared_ptr<device::MotionManager> motion_;
  std::shared_ptr<ui::ImageView> handImage_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> dragger_;
};
