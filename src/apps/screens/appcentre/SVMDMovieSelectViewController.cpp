/*
 * Collects a video with its name, category and text, and passes them to a PortalVideoUpload whose
 * callbacks drive the rest of the screen. init() wires those callbacks before the views exist;
 * viewDidLoad() then builds the form in mainView_ and the waiting layer above it. onAddVideo()
 * opens the picker, whose answer in onMoviePick() sets moviePath_ and enables the upload button. A
 * started upload shows the waiting layer, progress rewrites its label, and success or failure
 * hides it again; success may also post to the friend zone before its alert.
 */
#include "apps/screens/appcentre/SVMDMovieSelectViewController.h"

#include <cmath>

#include "apps/screens/appcentre/SVMDRecordMovieViewController.h"
#include "common/alerts/SVFZActionView.h"
#include "common/alerts/SVFZAlertView.h"
#include "common/base/ControlActions.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kRecordVideo = "拍摄视频";
constexpr const char* kLocalVideo = "本地上传";
constexpr const char* kCancel = "取消";

std::shared_ptr<ui::Label> movieSelectLabel(const ui::Rect& frame, const std::string& text, double size) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

SVMDMovieSelectViewController::~SVMDMovieSelectViewController() {
  // Stops a run still in progress when the screen goes away by some path other than back().
  // upload_ is null if init() never ran.
  if (upload_) upload_->cancel();
}

void SVMDMovieSelectViewController::init() {
  SVUIViewController::init();
  upload_ = PortalVideoUpload::create();
  videoType_ = 1;
  // The screen owns upload_ and upload_ keeps these callbacks, so they hold the screen weakly; a
  // strong pointer would keep both alive. They touch views made in viewDidLoad(), so an upload
  // must not be started before the view has loaded.
  std::weak_ptr<SVMDMovieSelectViewController> weak = self<SVMDMovieSelectViewController>();
  upload_->onUploadStarted = [weak] {
    if (auto screen = weak.lock()) screen->viewWaiting_->setHidden(false);
  };
  upload_->onProgress = [weak](double progress) {
    if (auto screen = weak.lock()) screen->setProgress(progress);
  };
  upload_->onFinished = [weak](const rt::Json& data, const std::string& pic) {
    if (auto screen = weak.lock()) screen->uploadSucceeded(data, pic);
  };
  upload_->onFailed = [weak] {
    if (auto screen = weak.lock()) screen->uploadFailed();
  };
}

void SVMDMovieSelectViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVMDMovieSelectViewController>(), &SVMDMovieSelectViewController::back);
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const auto screen = ui::Screen::mainScreen().bounds().size;
  auto self = this->self<SVMDMovieSelectViewController>();

  // A Control rather than a plain View, so that a touch on the empty area between the fields
  // reaches onViewTouch() and puts the keyboard away.
  mainView_ = ui::Control::make<ui::Control>(ui::RectMake(0, 64, screen.width, screen.height - 64));
  mainView_->setBackgroundColor(ui::Color::clear());
  onTouchUpInside(mainView_, self, &SVMDMovieSelectViewController::onViewTouch);
  view()->addSubview(mainView_);

  btnAdd_ = ui::Button::create(ui::RectMake(15, 15, 90, 90));
  btnAdd_->setTitle("+ 视频", ui::ControlStateNormal);
  btnAdd_->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  btnAdd_->setBackgroundColor(ui::Color::white(1));
  onTouchUpInside(btnAdd_, self, &SVMDMovieSelectViewController::onAddVideo);
  mainView_->addSubview(btnAdd_);

  textFailed_ = ui::TextField::create(ui::RectMake(115, 15, screen.width - 130, 36));
  textFailed_->setPlaceholder("视频名称");
  textFailed_->setBackgroundColor(ui::Color::white(1));
  mainView_->addSubview(textFailed_);

  categoryRow_ = ui::Control::make<ui::Control>(ui::RectMake(115, 61, screen.width - 130, 44));
  categoryRow_->setBackgroundColor(ui::Color::white(1));
  categoryRow_->addSubview(movieSelectLabel(ui::RectMake(8, 7, 40, 30), "分类", 14));
  // The first category matches the starting videoType_ of 1; change both together, or the row
  // would show one category and upload another.
  labelSubTitle_ = movieSelectLabel(ui::RectMake(50, 7, screen.width - 190, 30), kCategories[0], 14);
  labelSubTitle_->setTextAlignment(ui::TextAlignment::Right);
  categoryRow_->addSubview(labelSubTitle_);
  onTouchUpInside(categoryRow_, self, &SVMDMovieSelectViewController::onSelectNameTouch);
  mainView_->addSubview(categoryRow_);

  textView_ = ui::TextView::create(ui::RectMake(15, 120, screen.width - 30, 90));
  textView_->setBackgroundColor(ui::Color::white(1));
  textView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
  mainView_->addSubview(textView_);
  bgTextView_ = movieSelectLabel(ui::RectMake(20, 124, screen.width - 40, 24), "说说这段视频吧", 14);
  bgTextView_->setTextColor(ui::Color::rgb255(170, 170, 170));
  // The hint lies over textView_ and would otherwise take the touch meant to start editing there.
  bgTextView_->setUserInteractionEnabled(false);
  mainView_->addSubview(bgTextView_);

  btnFriend_ = ui::Button::create(ui::RectMake(15, 222, screen.width - 30, 32));
  btnFriend_->setTitle("○ 同步到朋友圈", ui::ControlStateNormal);
  btnFriend_->setTitle("● 同步到朋友圈", ui::ControlStateSelected);
  btnFriend_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  btnFriend_->titleLabel()->setFont(ui::Font::systemFont(14));
  onTouchUpInside(btnFriend_, self, &SVMDMovieSelectViewController::onSelectFrizone);
  mainView_->addSubview(btnFriend_);

  mainView_->addSubview(movieSelectLabel(ui::RectMake(15, 262, screen.width - 30, 24), "视频不超过60秒", 12));

  btnUpload_ = ui::Button::create(ui::RectMake(15, 300, screen.width - 30, 44));
  btnUpload_->setTitle("上传", ui::ControlStateNormal);
  btnUpload_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  btnUpload_->setBackgroundColor(ui::Color::rgb255(51, 129, 227));
  btnUpload_->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(128, 128, 128), {1, 1}),
                                 ui::ControlStateHighlighted);
  btnUpload_->setEnabled(false);
  onTouchUpInside(btnUpload_, self, &SVMDMovieSelectViewController::onUploadBtnTouch);
  mainView_->addSubview(btnUpload_);

  // Added to view() after mainView_ and as large as the screen, so while shown it lies over the
  // form.
  viewWaiting_ = ui::View::make<ui::View>(ui::RectMake(0, 0, screen.width, screen.height));
  viewWaiting_->setBackgroundColor(ui::Color::black().withAlpha(0.3));
  viewWaiting_->setHidden(true);
  viewProcess_ = ui::View::make<ui::View>(ui::RectMake(screen.width / 2 - 60, screen.height / 2 - 30, 120, 60));
  viewProcess_->setBackgroundColor(ui::Color::black().withAlpha(0.7));
  viewProcess_->layer().setCornerRadius(5);
  viewProcess_->setClipsToBounds(true);
  labelProcess_ = movieSelectLabel(ui::RectMake(0, 15, 120, 30), "0%", 16);
  labelProcess_->setTextColor(ui::Color::white(1));
  labelProcess_->setTextAlignment(ui::TextAlignment::Center);
  viewProcess_->addSubview(labelProcess_);
  viewWaiting_->addSubview(viewProcess_);
  view()->addSubview(viewWaiting_);
}

void SVMDMovieSelectViewController::onAddVideo() {
  std::weak_ptr<SVMDMovieSelectViewController> weak = self<SVMDMovieSelectViewController>();
  // The cancel button is index 0; the choices follow.
  SVFZActionView::showWithTitle("", view(), [weak](long index) {
    auto screen = weak.lock();
    // Cancel and unexpected indexes end here; index 1 becomes picker type 0, the camera, and index
    // 2 becomes type 1, the album.
    if (!screen || (index != 1 && index != 2)) return;
    auto picker = SVMDRecordMovieViewController::create(static_cast<int>(index - 1));
    // create() returns null when the camera was chosen but none is available; the form then stays
    // as it was.
    if (!picker) return;
    picker->movieDelegate = std::static_pointer_cast<SVMDRecordMovieDelegate>(screen);
    if (auto navigation = screen->navigationController()) navigation->presentViewController(picker, true);
  }, kCancel, "", {kRecordVideo, kLocalVideo});
}

void SVMDMovieSelectViewController::onSelectNameTouch() {
  std::weak_ptr<SVMDMovieSelectViewController> weak = self<SVMDMovieSelectViewController>();
  SVFZActionView::showWithTitle("", view(), [weak](long index) {
    auto screen = weak.lock();
    // Button indexes are one above the positions in kCategories and equal to videoType_: index 3
    // shows kCategories[2] and stores 3. The range check keeps cancel, index 0, from reading
    // before the array.
    if (!screen || index < 1 || index > 4) return;
    screen->labelSubTitle_->setText(kCategories[index - 1]);
    screen->videoType_ = static_cast<int>(index);
  }, kCancel, "", {kCategories[0], kCategories[1], kCategories[2], kCategories[3]});
}

void SVMDMovieSelectViewController::onSelectFrizone() { btnFriend_->setSelected(!btnFriend_->isSelected()); }

void SVMDMovieSelectViewController::onViewTouch() {
  textFailed_->resignFirstResponder();
  textView_->resignFirstResponder();
}

void SVMDMovieSelectViewController::onMoviePick(const std::string& moviePath, const std::shared_ptr<ui::Image>& image,
                                                bool state) {
  if (!state) return;
  moviePath_ = moviePath;
  // The still takes the place of the button's caption; the button keeps its action, so another
  // press lets the user choose a different video.
  btnAdd_->setBackgroundImage(image, ui::ControlStateNormal);
  btnAdd_->setTitle("", ui::ControlStateNormal);
  btnUpload_->setEnabled(true);
}

void SVMDMovieSelectViewController::onUploadBtnTouch() {
  // Guards calls that do not come through the button, which is disabled until a video is set.
  if (moviePath_.empty()) return;
  // A second press while a run is on starts nothing.
  (void)upload_->start({moviePath_, textFailed_->text(), textView_->text(), videoType_});
}

void SVMDMovieSelectViewController::setProgress(double progress) {
  // Rounds down, so 0.996 reads 99% and 100% appears only once progress reaches 1.
  labelProcess_->setText(std::to_string(static_cast<int>(std::floor(progress * 100))) + "%");
}

void SVMDMovieSelectViewController::textViewDidChange(ui::TextView& textView) {
  // The hint is a separate label, so it has to come back when the text is emptied again.
  bgTextView_->setHidden(!textView.text().empty());
}

void SVMDMovieSelectViewController::uploadSucceeded(const rt::Json& data, const std::string& pic) {
  viewWaiting_->setHidden(true);
  // The video's address comes from the portal's answer, so an answer that is not an object is not
  // shared, though the upload still counts as a success. The name is read from the field as it
  // stands now, not from the value given to start().
  if (btnFriend_->isSelected() && data.is_object())
    shareToFriendZone(rt::stringValue(rt::valueForKey(data, "videoUrl")), textFailed_->text(), pic);
  std::weak_ptr<SVMDMovieSelectViewController> weak = self<SVMDMovieSelectViewController>();
  SVFZAlertView::showWithTitle("", "上传成功", [weak](long) {
    auto screen = weak.lock();
    // The screen may be gone or already closed by the time the alert is answered.
    if (screen && screen->presentingViewController()) screen->dismissViewControllerAnimated(true);
  }, "确定");
}

void SVMDMovieSelectViewController::uploadFailed() {
  viewWaiting_->setHidden(true);
  SVFZAlertView::showWithTitle("", "发送失败", nullptr, "OK");
}

void SVMDMovieSelectViewController::shareToFriendZone(const std::string& videoUrl, const std::string& title,
                                                      const std::string& image) {
  auto* manager = friendzone::FriendZoneManager::current();
  // Without a current manager the share is dropped silently, and the success alert still follows.
  if (!manager) return;
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->resourceType = 4;
  post->resourceTitle = title;
  post->resourceUrl = videoUrl;
  post->thumbnail = image;
  manager->sendPostInBackground(post);
}

void SVMDMovieSelectViewController::back() {
  // Cancelling comes first, so that the run does not report into a screen that is closing.
  upload_->cancel();
  viewWaiting_->setHidden(true);
  if (presentingViewController()) dismissViewControllerAnimated(true);
}
