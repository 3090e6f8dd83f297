/*
 * Builds the viewer's bars, board and volume panel in code and runs the replay on the board.
 * Loading the view runs loadview and then loadVideo, which starts the replay from a local package
 * or asks the file service for it; a finished download comes back through fileDownSuccessed and
 * messageDownloadSuccessed to the same startReplay. Since both loading steps read the message, it
 * has to be set before the view loads. The board is reached by casting the drawing view, which
 * gives null while a plain view stands in, so the replay code checks it at each use.
 */
#include "chat/screens/conversation/SVVideoPreviewViewController.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "chat/manager/ChatManager.h"
#include "chat/media/SVChatHelper.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "common/views/PlayerTimeLabel.h"
#include "foundation/files/SafePathName.h"
#include "foundation/model/SVModels.h"
#include "foundation/session/CurrentUser.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Screen.h"

namespace {

double viewerScreenHeight() { return ui::Screen::mainScreen().bounds().size.height; }

}  // namespace

// Works only while a shared_ptr owns the viewer, so neither the constructor nor the destructor may
// call it.
std::shared_ptr<SVVideoPreviewViewController> SVVideoPreviewViewController::self() {
  return std::static_pointer_cast<SVVideoPreviewViewController>(shared_from_this());
}

void SVVideoPreviewViewController::init() {
  if (initialized_) return;  // an opener that makes it by name may run init again
  initialized_ = true;
  SVUIViewController::init();
  // The guard above keeps this to one registration per viewer. It is also why init has to run
  // after construction: self() needs an owning shared_ptr.
  BubbleServices::fileService().addDelegate(std::static_pointer_cast<SVChatMessageCenterDelegate>(self()));
  status = false;
}

// Takes back what loadview lent to the board, in case something else still holds the board. The
// timer is stopped first, so that no later tick looks for the indicator or labels. viewDraw_ is
// still intact here because members are destroyed after this body; if the view was never loaded,
// board() is null and nothing is done.
SVVideoPreviewViewController::~SVVideoPreviewViewController() {
  if (auto drawing = board()) {
    drawing->invalidateTimer();
    drawing->setIndicator(nullptr);
    drawing->setCurTimeLabel(nullptr);
    drawing->setDurationLabel(nullptr);
  }
}

void SVVideoPreviewViewController::showRecording(int64_t sessionID, int64_t autoID) {
  // The lookup takes 32-bit ids, so both arguments are narrowed and have to fit that range. A null
  // result leaves message null, which is why its users test it first.
  message = chat::ChatManager::readMessage(static_cast<int32_t>(sessionID), static_cast<int32_t>(autoID));
  if (message) message->dataToObject();
}

void SVVideoPreviewViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // This order matters: loadVideo uses the buttons and the board that loadview creates.
  loadview();
  loadVideo();
}

void SVVideoPreviewViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Repeated on each appearance, because viewWillDisappear shows the bar again, for example when
  // the drawing screen is pushed on top and later popped.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void SVVideoPreviewViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

std::string SVVideoPreviewViewController::packagePath() const {
  // Empty when there is no message; loadVideo tests the message first and so does not look that
  // path up.
  return message ? BubbleSupport::documentsPath(message->chatMsgMediaInfo.strMediaName) : std::string();
}

void SVVideoPreviewViewController::loadview() {
  const double H = viewerScreenHeight();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  view()->setBackgroundColor(ui::Color::black());
  std::weak_ptr<SVVideoPreviewViewController> weak = self();
  // Turns a member function into a control handler. The viewer owns the controls and they keep
  // their handlers, so a strong capture would be a cycle that keeps the viewer alive; with the
  // weak one, a late event does nothing.
  auto on = [weak](void (SVVideoPreviewViewController::*action)()) {
    return [weak, action](ui::Control&) {
      if (auto viewer = weak.lock()) ((*viewer).*action)();
    };
  };

  // The platform reports system version 7 or later: the bars start at 20.
  viewTop_ = ui::View::make<ui::View>({0, 20, 320, 44});
  viewTop_->setBackgroundColor(ui::Color::patternImage(ui::Image::named("mediatitle.png")));
  auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // At the bar's left edge, not 2 points past it: the whole button on the screen.
  back->setFrame({0, 6, 50, 33});
  back->setImage(ui::Image::named("base_fanhui_normal"), ui::ControlStateNormal);
  back->setImage(ui::Image::named("base_fanhui_push"), ui::ControlStateHighlighted);
  back->titleLabel()->setFont(ui::Font::systemFont(14));
  back->addTarget(this, on(&SVVideoPreviewViewController::doReturn), ui::ControlEventTouchUpInside);
  viewTop_->addSubview(back);
  answerButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  answerButton_->setFrame({258, 7.5, 50, 30});
  answerButton_->setBackgroundImage(ui::Image::named("jieda_normal.png"), ui::ControlStateNormal);
  answerButton_->setBackgroundImage(ui::Image::named("jieda_push.png"), ui::ControlStateHighlighted);
  answerButton_->setTitle("解答", ui::ControlStateNormal);
  answerButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  answerButton_->addTarget(this, on(&SVVideoPreviewViewController::clickAnswerButton), ui::ControlEventTouchUpInside);
  // With no message the condition is false and the button is shown.
  answerButton_->setHidden(message && BubbleSupport::isOwn(*message));
  viewTop_->addSubview(answerButton_);
  view()->addSubview(viewTop_);

  // The board fills the space between the bars. On a screen 568 high the top bar covers 20 to 64,
  // the board 64 to 520 (height 456) and the bottom bar 520 to 568.
  const ui::Rect boardFrame{0, 64, 320, H - 64 - 48};
  // The created object can be missing, not be a view, or be a view that is no board. In each case
  // the next line puts a plain view in its place, so the layout code below needs no null check.
  viewDraw_ = std::dynamic_pointer_cast<ui::View>(rt::ClassRegistry::shared().create(DrawingBoardInputs::kClassName));
  if (!viewDraw_ || !board()) viewDraw_ = ui::View::make<ui::View>(ui::Rect{});  // no board registered: nothing replays
  viewDraw_->setFrame(boardFrame);
  // With interaction off, a touch here goes to the viewer's own view, whose tap recogniser calls
  // doTap, and not to the board.
  viewDraw_->setUserInteractionEnabled(false);
  view()->addSubview(viewDraw_);

  viewBottom_ = ui::View::make<ui::View>({0, H - 48, 320, 48});
  viewBottom_->setBackgroundColor(ui::Color::patternImage(ui::Image::named("mediadown_bg.png")));
  indicator_ = ui::View::make<ui::ImageView>({0, 0, 320, 2});
  indicator_->setImage(ui::Image::named("medialoading.png"));
  viewBottom_->addSubview(indicator_);
  curTimeLabel_ = makePlayerTimeLabel({5, 5, 100, 15}, ui::TextAlignment::Left);
  viewBottom_->addSubview(curTimeLabel_);
  durationLabel_ = makePlayerTimeLabel({220, 5, 100, 15}, ui::TextAlignment::Right);
  viewBottom_->addSubview(durationLabel_);
  btnPlay_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  btnPlay_->setFrame({139, 15, 43, 33});
  btnPlay_->setImage(ui::Image::named("bofang_normal.png"), ui::ControlStateNormal);
  btnPlay_->setImage(ui::Image::named("stop_normal.png"), ui::ControlStateSelected);
  // Selected stands for a replay that is not running: startReplay clears it, callbackFinishPreview
  // sets it and playOrStop flips it.
  btnPlay_->setSelected(false);
  btnPlay_->addTarget(this, on(&SVVideoPreviewViewController::playOrStop), ui::ControlEventTouchUpInside);
  viewBottom_->addSubview(btnPlay_);
  btnVolume_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  btnVolume_->setFrame({279, 15, 33, 33});
  btnVolume_->setImage(ui::Image::named("shengyin1_normal.png"), ui::ControlStateNormal);
  btnVolume_->setImage(ui::Image::named("shengyin1_push.png"), ui::ControlStateHighlighted);
  btnVolume_->addTarget(this, on(&SVVideoPreviewViewController::doVolume), ui::ControlEventTouchUpInside);
  viewBottom_->addSubview(btnVolume_);
  view()->addSubview(viewBottom_);

  if (auto drawing = board()) {
    // Has to equal the slider's starting value below, because the board hears from the slider only
    // once its value changes.
    drawing->setVolume(0.5F);
    drawing->setDrawDelegate(std::static_pointer_cast<SVDrawDelegate>(self()));
    // The board gets the progress views here, before viewDidLoad goes on to loadVideo and a replay
    // can start.
    drawing->setIndicator(indicator_);
    drawing->setCurTimeLabel(curTimeLabel_);
    drawing->setDurationLabel(durationLabel_);
  }

  // This frame is the one before rotation. The quarter turn is about the centre, (299, H - 133.5),
  // so the panel ends up 21 wide and 138 high, from H - 202.5 to H - 64.5, just above the volume
  // button. Set the frame before the transform; the slider's minimum end then points down.
  voiceImageView_ = ui::View::make<ui::ImageView>({230, H - 144, 138, 21});
  voiceImageView_->setImage(ui::Image::named("shengyin_bg.png"));
  // The slider is a child of this image view and gets touches only while its parent accepts them.
  voiceImageView_->setUserInteractionEnabled(true);
  voiceImageView_->setTransform(ui::AffineTransform::makeRotation(-std::numbers::pi / 2));
  voiceImageView_->setHidden(true);
  sliderVolume_ = ui::View::make<ui::Slider>({0, 0, 130, 20});
  sliderVolume_->setMinimumValue(0);
  sliderVolume_->setMaximumValue(1);
  sliderVolume_->setValue(0.5);
  sliderVolume_->setThumbImage(ui::Image::named("circle1_normal"), ui::ControlStateNormal);
  sliderVolume_->setThumbImage(ui::Image::named("circle1_push"), ui::ControlStateHighlighted);
  sliderVolume_->setMinimumTrackImage(ui::Image::named("voice_shengyin.png"), ui::ControlStateNormal);
  sliderVolume_->setMaximumTrackImage(ui::Image::named("voice_shengyin1.png"), ui::ControlStateNormal);
  // Two events share the work: each change of value goes straight to the board's volume, while
  // lifting the finger closes the panel and picks the button's pictures.
  sliderVolume_->addTarget(this, on(&SVVideoPreviewViewController::doChangeVolume), ui::ControlEventValueChanged);
  sliderVolume_->addTarget(this, on(&SVVideoPreviewViewController::sliderChange), ui::ControlEventTouchUpInside);
  voiceImageView_->addSubview(sliderVolume_);
  view()->addSubview(voiceImageView_);

  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto viewer = weak.lock()) viewer->doTap();
  });
  view()->addGestureRecognizer(tap);
}

// The common start for a package already on disk and one just downloaded. Without a board only the
// button's state changes.
void SVVideoPreviewViewController::startReplay() {
  btnPlay_->setSelected(false);
  if (auto drawing = board()) {
    drawing->setBPreview(true);
    drawing->drawFromFile(packagePath());
  }
}

void SVVideoPreviewViewController::loadVideo() {
  // With the error_code overload, a path that cannot be examined counts as missing and leads to
  // the download, where the other overload would throw.
  std::error_code ec;
  if (message && std::filesystem::is_regular_file(packagePath(), ec)) {
    startReplay();
  } else {
    downLoadVideo();
  }
}

// Used to block the controls while a download runs. The back button is left out on purpose of use:
// it stays live, so the user can leave during the wait.
void SVVideoPreviewViewController::setControlsEnabled(bool enabled) {
  btnPlay_->setUserInteractionEnabled(enabled);
  btnVolume_->setUserInteractionEnabled(enabled);
  answerButton_->setUserInteractionEnabled(enabled);
}

void SVVideoPreviewViewController::downLoadVideo() {
  setControlsEnabled(false);
  showActivity();
  // The split parts are not used here; the call only tests that the URL can be taken apart, and
  // the model below carries the URL whole.
  if (!message || !SVChatHelper::getHostAndPortAndKeyWithString(message->chatMsgMediaInfo.strMediaUrl)) return;
  // File type 2 is what the file service expects of this download.
  auto model = SVMediaChatMessageModel::create(2);
  model->mediaName = message->chatMsgMediaInfo.strMediaName;
  model->mediaDuration = static_cast<uint64_t>(message->chatMsgMediaInfo.lMediaDuration);
  model->thumbMediaURL = message->chatMsgMediaInfo.strThumbMediaUrl;
  model->mediaURL = message->chatMsgMediaInfo.strMediaUrl;
  model->fromAppID = 2001;
  model->toAppID = 2001;
  model->fromUserID = message->userId;
  model->setToUserID(BubbleSupport::currentUserId());
  model->fromTerminalType = 2;
  model->appID = 2001;
  // The message's id travels with the request and is how messageDownloadSuccessed and
  // fileDownError recognise this viewer's download.
  model->uniqueID = static_cast<uint64_t>(message->autoID);
  BubbleServices::fileService().fileDown(model);
}

// Pair each call with removeActivity: activityBg_ is the only handle to the panel, and a second
// call would overwrite it while the first panel stays on the screen.
void SVVideoPreviewViewController::showActivity() {
  const double H = viewerScreenHeight();
  activityBg_ = ui::View::make<ui::View>({0, 0, 120, 50});
  // For H = 568 the centre is (160, 264), so the panel covers 100 to 220 across and 239 to 289
  // down.
  activityBg_->setCenter({160, (H - 40) / 2});
  activityBg_->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.5));
  activityBg_->layer().setCornerRadius(5);
  activityBg_->setClipsToBounds(true);
  auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  spinner->setFrame({5, 0, 30, 30});
  // The centre replaces the origin given above: the 30 by 30 spinner lies at 10 to 40 on both
  // axes, and only the size of that frame counts.
  spinner->setCenter({25, 25});
  spinner->startAnimating();
  activityBg_->addSubview(spinner);
  auto label = ui::View::make<ui::Label>({50, 0, 70, 50});
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(19));
  label->setBackgroundColor(ui::Color::clear());
  label->setText("%0");
  activityBg_->addSubview(label);
  view()->addSubview(activityBg_);
  view()->bringSubviewToFront(activityBg_);
}

// May be called with no panel up; the reset makes a second call do nothing.
void SVVideoPreviewViewController::removeActivity() {
  if (activityBg_) activityBg_->removeFromSuperview();
  activityBg_.reset();
}

// Rebuilds a message from the transfer model, ignoring models that are not media. Of the fields
// copied, messageDownloadSuccessed reads only autoID.
void SVVideoPreviewViewController::fileDownSuccessed(const SVChatMessageCenterDelegate::Model& model) {
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model);
  if (!media) return;
  MessageData downloaded;
  downloaded.autoID = static_cast<int32_t>(media->uniqueID);
  downloaded.userId = media->fromUserID;
  downloaded.contentType = media->contextType;
  downloaded.chatMsgMediaInfo.strThumbMediaUrl = media->thumbMediaURL;
  downloaded.chatMsgMediaInfo.strMediaUrl = media->mediaURL;
  downloaded.chatMsgMediaInfo.strMediaName = media->mediaName;
  messageDownloadSuccessed(downloaded);
}

void SVVideoPreviewViewController::messageDownloadSuccessed(const MessageData& downloaded) {
  // Reports for other messages stop here, before they can unlock the controls or remove the panel
  // of a download still running.
  if (!message || downloaded.autoID != message->autoID) return;
  setControlsEnabled(true);
  removeActivity();
  std::error_code ec;
  // The report alone does not start the replay: the file has to be found under the message's own
  // media name, which is the path startReplay reads.
  if (std::filesystem::is_regular_file(packagePath(), ec)) startReplay();
}

void SVVideoPreviewViewController::fileDownError(const SVChatMessageCenterDelegate::Model& model, int32_t /*errorCode*/) {
  // Only this viewer's download, and only the file that download writes:
  // mediaCache/<me>/<key>, with a key that is safe as a path. The message's
  // own media name may be the sender's original and is never removed.
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model);
  // The same cast as in downLoadVideo, so the ids match even for a negative autoID: -1 becomes the
  // same large unsigned number on both sides.
  if (!media || !message || media->uniqueID != static_cast<uint64_t>(message->autoID)) return;
  auto parts = SVChatHelper::getHostAndPortAndKeyWithString(media->mediaURL);
  const std::string me = std::to_string(BubbleSupport::currentUserId());
  if (!parts || !SafePathName::isSafeSegment(me)) return;
  // The key is cut out of the media URL. Joining an absolute path with operator/ would drop
  // everything to its left, so only what SafePathName accepts is joined below.
  auto key = SafePathName::relativePath((*parts)[2]);
  if (!key) return;
  std::error_code ec;
  // The error is dropped: when the download wrote nothing there is no file to remove, and that is
  // no failure here.
  std::filesystem::remove(rt::Home::shared().documents() / "mediaCache" / me / *key, ec);
}

// Flips the button and the board's preview flag together. After startReplay the button is
// unselected and the flag true, so the first tap gives selected and false, and the next one
// resumes.
void SVVideoPreviewViewController::playOrStop() {
  auto drawing = board();
  btnPlay_->setSelected(!btnPlay_->isSelected());
  if (!drawing) return;
  drawing->setBPreview(!drawing->bPreview());
  // A finished replay cannot be resumed, so the package is drawn again from its file. The button
  // is set outright because the flip above depends on whether the end-of-replay report had already
  // selected it.
  if (drawing->bPreviewFinish()) {
    btnPlay_->setSelected(false);
    drawing->drawFromFile(packagePath());
  }
}

void SVVideoPreviewViewController::callbackFinishPreview() {
  // The board may report from another thread. lock() gives null when the viewer has no owner left,
  // where self() would throw.
  std::weak_ptr<SVVideoPreviewViewController> weak =
      std::static_pointer_cast<SVVideoPreviewViewController>(weak_from_this().lock());
  rt::mainQueue()->async([weak] {
    // Checked again on the main queue: the viewer may be gone by then, or may have no button yet
    // if its view was never loaded.
    if (auto viewer = weak.lock(); viewer && viewer->btnPlay_) viewer->btnPlay_->setSelected(true);
  });
}

void SVVideoPreviewViewController::doVolume() {
  voiceImageView_->setHidden(!voiceImageView_->isHidden());
  view()->bringSubviewToFront(voiceImageView_);
}

void SVVideoPreviewViewController::doChangeVolume() {
  if (auto drawing = board()) drawing->setVolume(static_cast<float>(sliderVolume_->value()));
}

void SVVideoPreviewViewController::sliderChange() {
  voiceImageView_->setHidden(true);
  // Only the exact minimum, 0, counts as muted; a value such as 0.01 keeps the ordinary pictures.
  const bool muted = sliderVolume_->value() == sliderVolume_->minimumValue();
  btnVolume_->setImage(ui::Image::named(muted ? "shengyin2_normal.png" : "shengyin1_normal.png"), ui::ControlStateNormal);
  btnVolume_->setImage(ui::Image::named(muted ? "shengyin2_push.png" : "shengyin1_push.png"), ui::ControlStateHighlighted);
}

void SVVideoPreviewViewController::doTap() {
  const double H = viewerScreenHeight();
  voiceImageView_->setHidden(true);
  // The old state is kept because status flips before the animation block uses it. With H = 568,
  // the first tap moves the bars to y = -44 and 568, just off the screen, and the next one back to
  // 20 and 520. The block holds the two views themselves, so it does not need the viewer.
  const bool wasOut = status;
  status = !status;
  auto top = viewTop_;
  auto bottom = viewBottom_;
  ui::View::animateWithDuration(0.25, [top, bottom, wasOut, H] {
    ui::Rect t = top->frame();
    ui::Rect b = bottom->frame();
    t.origin.y = wasOut ? 20 : -44;
    b.origin.y = wasOut ? H - 48 : H;
    top->setFrame(t);
    bottom->setFrame(b);
  });
}

void SVVideoPreviewViewController::doReturn() {
  // The board is stopped before the pop, while the viewer still holds it.
  if (auto drawing = board()) {
    drawing->releaseCapturePointAndDrawLineThread();
    drawing->setBPreview(false);
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Returns a still of the board at the screen's scale, or null if rendering fails. Needs loadview
// to have run, since viewDraw_ is dereferenced.
std::shared_ptr<ui::Image> SVVideoPreviewViewController::saveBackgroundImage() {
  auto picture = ui::ScreenRenderer::render(*viewDraw_, ui::Screen::mainScreen().scale());
  if (!picture.ok()) return nullptr;
  // The JPEG file is a by-product: if encoding or writing fails, the picture is still returned.
  // The name is fixed, so each still replaces the last one.
  if (auto jpeg = picture.value()->jpegData(1.0); jpeg.ok()) {
    (void)rt::Files::writeAtomically((rt::Home::shared().tmp() / "track.jpg").string(), jpeg.value());
  }
  return picture.value();
}

void SVVideoPreviewViewController::clickAnswerButton() {
  // Preview is switched off before saveBackgroundImage renders the board further down.
  if (auto drawing = board()) drawing->setBPreview(false);
  auto screen = ui::makeScreen(GraffitiScreenInputs::kScreen);
  auto inputs = std::dynamic_pointer_cast<GraffitiScreenInputs>(screen);
  if (!inputs) return;
  inputs->type = 0;
  inputs->delegate = std::static_pointer_cast<GraffitiViewDelegate>(self());
  inputs->previewImage = saveBackgroundImage();
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Called with the drawing screen on top and this viewer below it, so the target is third from the
// end: in a stack of four, index 1. With fewer than three screens nothing is popped.
void SVVideoPreviewViewController::popToConversation() {
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  if (stack.size() > 2) navigation->popToViewController(stack[stack.size() - 3], true);
}

void SVVideoPreviewViewController::toSendGraffiti(ui::ViewController& /*screen*/, int64_t duration,
                                                  const std::string& videoFilePath) {
  // Every value is sent as text. The duration is divided as an integer, so 12500 is posted as "12"
  // and anything under 1000 as "0".
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kSendNotification,
      SVBoxedValue::create({{"filePath", videoFilePath}, {"type", "3"}, {"duration", std::to_string(duration / 1000)}}));
  popToConversation();
}

void SVVideoPreviewViewController::toSendGraffiti(ui::ViewController& /*screen*/, const std::string& imageFilePath) {
  // A still picture differs from a recording by its type "1" and has no "duration" entry, so a
  // receiver must not count on that key.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kSendNotification, SVBoxedValue::create({{"filePath", imageFilePath}, {"type", "1"}}));
  popToConversation();
}
