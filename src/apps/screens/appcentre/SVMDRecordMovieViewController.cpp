/*
 * Runs one pick from question to answer. viewDidAppear() asks the phone's picker, picked() takes a
 * still and converts the chosen video, and the export's callback tells the delegate and then calls
 * close(). The callbacks hold the screen weakly and do nothing if it is gone.
 */
#include "apps/screens/appcentre/SVMDRecordMovieViewController.h"

#include <filesystem>

#include "platform/runtime/app/Home.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

std::shared_ptr<SVMDRecordMovieViewController> SVMDRecordMovieViewController::create(int type) {
  if (type == camera::VideoLibrary::kCamera && !camera::VideoLibrary::shared().isCameraAvailable()) return nullptr;
  auto picker = ui::ViewController::make<SVMDRecordMovieViewController>();
  picker->type = type;
  return picker;
}

void SVMDRecordMovieViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::black());
  const auto screen = ui::Screen::mainScreen().bounds().size;
  auto caption = ui::Label::create(ui::RectMake(0, screen.height / 2 - 80, screen.width, 30));
  caption->setText(type == camera::VideoLibrary::kCamera ? "拍摄视频" : "本地视频");
  caption->setTextColor(ui::Color::white(1));
  caption->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(caption);
}

void SVMDRecordMovieViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  // The screen can appear again when the phone's picker closes over it; without this flag it would
  // ask a second time.
  if (asked_) return;
  asked_ = true;
  std::weak_ptr<SVMDRecordMovieViewController> weak = self<SVMDRecordMovieViewController>();
  // A type other than kCamera counts as the album, as it does for the caption.
  const auto source = type == camera::VideoLibrary::kCamera ? camera::VideoLibrary::kCamera
                                                              : camera::VideoLibrary::kSavedPhotosAlbum;
  const bool shown = camera::VideoLibrary::shared().pickVideo(source, [weak](const auto& video) {
    if (auto picker = weak.lock()) picker->picked(video);
  });
  // Nothing was shown, so no answer can be counted on to close the screen.
  if (!shown) close();
}

void SVMDRecordMovieViewController::picked(const std::optional<camera::VideoAsset>& video) {
  if (!video) {
    // The delegate is not told about a cancelled pick, so what it holds from before stands.
    close();
    return;
  }
  indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  indicator_->setFrame(ui::RectMake(0, 0, 80, 80));
  indicator_->setCenter(view()->center());
  indicator_->layer().setCornerRadius(5);
  indicator_->setClipsToBounds(true);
  indicator_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  view()->addSubview(indicator_);
  indicator_->startAnimating();

  const auto output = rt::Home::shared().tmp() / kOutputName;
  std::error_code ignored;
  // The output name is fixed, so the file of an earlier pick is removed first, and a path handed
  // out for that pick now names the new file. The error_code overload reports a failed removal
  // without throwing.
  std::filesystem::remove(output, ignored);
  moviePath = output.string();
  auto still = camera::VideoLibrary::shared().stillImage(*video, kStillAtSeconds);
  std::weak_ptr<SVMDRecordMovieViewController> weak = self<SVMDRecordMovieViewController>();
  camera::VideoLibrary::shared().exportVideo(*video, output, 0, kExportSeconds, [weak, still](const rt::Status& status) {
    auto picker = weak.lock();
    if (!picker) return;
    picker->indicator_->stopAnimating();
    // A failed conversion is reported too, with the path and the still but a false state, so the
    // delegate must check the state first.
    if (auto delegate = picker->movieDelegate.lock()) delegate->onMoviePick(picker->moviePath, still, status.ok());
    picker->close();
  });
}

void SVMDRecordMovieViewController::close() {
  if (presentingViewController()) dismissViewControllerAnimated(true);
}
