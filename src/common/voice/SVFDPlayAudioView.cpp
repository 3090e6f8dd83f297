/*
 * Plays a voice note in a single button and keeps a process-wide registry so that starting one
 * view stops the other. A new view takes its type from the registry during initWithFrame; setUrl
 * then finds, copies or downloads the file and enables the button. A touch runs play(), which
 * registers the view and starts the timer whose ticks move the image and the title. The end of the
 * note, a second touch and a failed start all go through stop(), which restores the resting look
 * and takes the view out of the registry.
 */
#include "common/voice/SVFDPlayAudioView.h"

#include <cstdio>
#include <map>

#include "common/helpers/SVFDNoteView.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"
#include "request/session/SVUserController.h"
#include "request/transfer/SVFDHttpDownLoader.h"

namespace {

// The class-wide values: the view playing now (at most one) and the type the
// next new view takes.
struct PlayAudioRegistry {
  std::map<std::string, std::shared_ptr<SVFDPlayAudioView>> playing;
  int requestedType = SVFDPlayAudioView::kPostType;
};

std::shared_ptr<PlayAudioRegistry> playAudioRegistry() { return SharedInstance<PlayAudioRegistry>::get(); }

// A name that stays inside its folder: no separator, not "." or "..".
bool playAudioIsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

std::shared_ptr<SVFDPlayAudioView> SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(const void* model,
                                                                                               int viewType) {
  // The key is the model's address in hex, so a model at 0x1f40 gets "1f40". It is compared and
  // never followed back, and it identifies a row just as long as the model stays at that address.
  char id[32];
  std::snprintf(id, sizeof id, "%zx", reinterpret_cast<std::size_t>(model));
  auto registry = playAudioRegistry();
  // Set even when a playing view is returned, so it also decides the type of the next view made
  // through audioView().
  registry->requestedType = viewType;
  auto found = registry->playing.find(id);
  if (found != registry->playing.end()) return found->second;
  auto view = audioView();
  view->setIdentifier(id);
  return view;
}

std::shared_ptr<SVFDPlayAudioView> SVFDPlayAudioView::audioView() {
  const int type = playAudioRegistry()->requestedType;
  const ui::Rect frame = type == kNoticeType ? ui::Rect{0, 0, kNoticeWidth, 30} : ui::Rect{0, 0, 110, kPostHeight};
  return ui::View::make<SVFDPlayAudioView>(frame);
}

void SVFDPlayAudioView::clear() {
  auto registry = playAudioRegistry();
  // The map is moved out first, so views released at the end of this function are destroyed when
  // the registry is already empty. The loop ends just the ticks; a player stops here when its view
  // is destroyed with the map.
  auto playing = std::move(registry->playing);
  registry->playing.clear();
  for (auto& [id, view] : playing)
    if (view->timer_) view->timer_->invalidate();
}

std::shared_ptr<SVFDPlayAudioView> SVFDPlayAudioView::playingView() {
  auto registry = playAudioRegistry();
  return registry->playing.empty() ? nullptr : registry->playing.begin()->second;
}

void SVFDPlayAudioView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  // Must come before showFrame and showSeconds, because the image name and the title both depend
  // on the type.
  viewType_ = playAudioRegistry()->requestedType;
  if (viewType_ == kNoticeType) {
    btnPlay_ = ui::View::make<ui::Button>({0, 0, frame.size.width, frame.size.height});
  } else {
    btnPlay_ = ui::View::make<ui::Button>({0, 7, frame.size.width, 35});
    btnPlay_->setBackgroundImage(ui::Image::named("SVFZchat_shulukuang"), ui::ControlStateNormal);
    btnPlay_->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
    btnPlay_->titleLabel()->setFont(ui::Font::systemFont(13));
  }
  addSubview(btnPlay_);
  showFrame(3);
  showSeconds(0);
  // There is nothing to play yet; setUrl or onDownloadComplete enables the button once a local
  // file is found.
  btnPlay_->setEnabled(false);
  // The view owns the button and the button owns this handler, so a strong pointer here would keep
  // the view alive forever.
  std::weak_ptr<SVFDPlayAudioView> weak = std::static_pointer_cast<SVFDPlayAudioView>(shared_from_this());
  btnPlay_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->onPlayTouch();
  }, ui::ControlEventTouchUpInside);
}

// The downloader holds its waiters weakly, so a view that goes is never called.
SVFDPlayAudioView::~SVFDPlayAudioView() {
  if (timer_) timer_->invalidate();
  if (player_) player_->stop();
}

std::string SVFDPlayAudioView::frameImageName(int frame) const {
  char name[48];
  if (viewType_ == kNoticeType)
    std::snprintf(name, sizeof name, "svfd_audio_p%d@2x", frame);
  else
    std::snprintf(name, sizeof name, "svfd_audio_play%d", frame);
  return name;
}

std::string SVFDPlayAudioView::titleText(int seconds) const {
  if (viewType_ == kNoticeType) return "";
  char text[48];
  std::snprintf(text, sizeof text, "语音 %02d\"", seconds);
  return text;
}

void SVFDPlayAudioView::showFrame(int frame) {
  btnPlay_->setImage(ui::Image::named(frameImageName(frame)), ui::ControlStateNormal);
}

void SVFDPlayAudioView::showSeconds(int seconds) { btnPlay_->setTitle(titleText(seconds), ui::ControlStateNormal); }

void SVFDPlayAudioView::setDuration(int seconds) {
  duration_ = seconds;
  showSeconds(seconds);
}

// The fraction is dropped, so a note of 3.9 s counts as 3. A file that cannot be opened counts as
// 0.
int SVFDPlayAudioView::fileSeconds(const std::string& path) const {
  if (player_) return static_cast<int>(player_->duration());
  auto made = audio::AudioPlayer::initWithContentsOfFile(path);
  return made.ok() ? static_cast<int>((*made)->duration()) : 0;
}

void SVFDPlayAudioView::setUrl(const std::string& url) {
  if (url.empty()) return;
  // Stored before the loader is asked, since onDownloadComplete ignores a report whose url differs
  // from url_.
  url_ = url;
  auto loader = SVFDHttpDownLoader::getInstance();
  if (url.find("http://") == std::string::npos && playAudioIsPlainName(url)) {
    // A note of this phone still being uploaded: its recording is in the upload folder.
    auto uploads = SVUserController::SObject()->userUploadCacheDic();
    auto target = loader->getPath(url);
    // An existing target is left alone. The copy's result can be ignored because getResource below
    // decides whether there is a file.
    if (uploads && target && !rt::Files::exists(*target)) (void)rt::Files::copyItem(*uploads + "/" + url, *target);
  }
  auto local = loader->getResource(url);
  showSeconds(duration_);
  if (!local) {
    btnPlay_->setEnabled(false);
    auto self = std::static_pointer_cast<SVFDPlayAudioView>(shared_from_this());
    // When the loader refuses the request, the title falls back to 0 seconds and the button stays
    // disabled.
    if (!loader->loadUrl(url, self)) {
      showSeconds(0);
      return;
    }
    // The file may be there by the time loadUrl returns; if not, onDownloadComplete finishes the
    // job.
    local = loader->getResource(url);
    if (!local) return;
  }
  btnPlay_->setEnabled(true);
  // A duration of 0 means not known, and then the file is measured. A length given through
  // setDuration is shown without opening the file.
  if (duration_ == 0) showSeconds(fileSeconds(*local));
}

void SVFDPlayAudioView::onDownloadComplete(const std::string& url) {
  // The view may have been given another url since the download began, and a late report must not
  // change what it shows now.
  if (url != url_) return;
  auto local = SVFDHttpDownLoader::getInstance()->getResource(url);
  if (!local) return;
  showSeconds(fileSeconds(*local));
  btnPlay_->setEnabled(true);
}

void SVFDPlayAudioView::onPlayTouch() {
  if (isPlaying())
    stop();
  else
    play();
}

void SVFDPlayAudioView::play() {
  auto local = SVFDHttpDownLoader::getInstance()->getResource(url_);
  if (!local) {
    SVFDNoteView::showMsgInView(nullptr, kMissingFileText);
    return;
  }
  auto self = std::static_pointer_cast<SVFDPlayAudioView>(shared_from_this());
  if (timer_) timer_->invalidate();
  index_ = 0;
  // Created before the other views are stopped; the loop below skips this view, because its own
  // stop() would drop the new timer again.
  timer_ = rt::Timer::create(rt::seconds(kTick), true, nullptr,
                             rt::weakCallback(std::weak_ptr<SVFDPlayAudioView>(self), &SVFDPlayAudioView::tick));
  auto registry = playAudioRegistry();
  // The registry is emptied first, so each stop() below finds no entry of its own to erase and the
  // loop walks a map nobody else changes.
  auto before = std::move(registry->playing);
  registry->playing.clear();
  for (auto& [id, view] : before)
    if (view != self) view->stop();
  // Dropped before the file is opened, so a failed open leaves no player and takes the failure
  // branch below.
  player_.reset();
  auto made = audio::AudioPlayer::initWithContentsOfFile(*local);
  if (made.ok()) {
    player_ = *made;
    player_->setDelegate(std::weak_ptr<audio::AudioPlayerDelegate>(self));
  }
  // Registered before playback starts, so that stop() in the failure branch clears the entry and
  // the timer together.
  registry->playing[identifier_] = self;
  if (!player_ || !player_->play()) {
    SVFDNoteView::showMsgInView(nullptr, kPlayFailedText);
    stop();
  }
}

void SVFDPlayAudioView::tick() {
  if (!player_) return;
  // play() sets the index to 0, so the ticks show images 1, 2, 3, 0 and then 1 again.
  index_ = (index_ + 1) % 4;
  showFrame(index_);
  showSeconds(static_cast<int>(player_->currentTime()));
}

void SVFDPlayAudioView::stop() {
  auto self = shared_from_this();  // the registry may hold the last reference
  index_ = 3;
  showFrame(3);
  if (player_) {
    // The length has to be read before the player is released. Without a player the title stays as
    // it is.
    showSeconds(static_cast<int>(player_->duration()));
    player_->stop();
    player_.reset();
  }
  if (timer_) timer_->invalidate();
  timer_.reset();
  auto registry = playAudioRegistry();
  auto found = registry->playing.find(identifier_);
  // The entry is erased only if it is this view, since another view with the same identifier may
  // have taken the place.
  if (found != registry->playing.end() && found->second.get() == this) registry->playing.erase(found);
}

// A note that ended with an error is treated like one that played through.
void SVFDPlayAudioView::audioPlayerDidFinishPlaying(audio::AudioPlayer&, bool) { stop(); }
