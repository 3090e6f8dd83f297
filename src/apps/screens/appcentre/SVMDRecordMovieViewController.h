#pragma once

// SVMDRecordMovieViewController: the video picker, presented modally by the
// upload screen: the camera (type 0, clips up to 60 s) or the saved album
// (type 1, up to 10 s), movies only. Once shown it asks the phone's picker;
// a chosen video is converted (its first 60 s, 640 x 480, MPEG-4) into
// "tmp_upload.mp4" of the temporary folder under a spinning indicator, a
// still at 1 s is taken, and the delegate hears the path, the still and
// whether the conversion succeeded; then the picker dismisses itself. A
// cancelled pick only dismisses.
//
// Made by create(type), which answers nothing when the camera is asked for
// and the phone has none. Main thread only (the conversion answers on the
// main queue); the delegate is held weakly.

#include <memory>
#include <string>

#include "apps/screens/appcentre/SVMDRecordMovieDelegate.h"
#include "common/base/SVUIViewController.h"
#include "platform/camera/VideoLibrary.h"
#include "platform/ui/views/ActivityIndicatorView.h"

class SVMDRecordMovieViewController : public SVUIViewController {
 public:
  static constexpr double kExportSeconds = 60;
  static constexpr double kStillAtSeconds = 1.0;
  static constexpr const char* kOutputName = "tmp_upload.mp4";

  static std::shared_ptr<SVMDRecordMovieViewController> create(int type);
  std::string className() const override { return "SVMDRecordMovieViewController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  int type = 1;
  std::string moviePath;
  std::weak_ptr<SVMDRecordMovieDelegate> movieDelegate;

  const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

 private:
  void picked(const std::optional<camera::VideoAsset>& video);
  void close();

  bool asked_ = false;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
};
