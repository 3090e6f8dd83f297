#include "drawing/board/DrawingBoard.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "drawing/board/PointInformation.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "foundation/files/SafePathName.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// The point that marks "no point": it ends a stroke.
constexpr ui::Point kNoPoint{-1000, -1000};

bool isNoPoint(ui::Point p) { return p.x == kNoPoint.x && p.y == kNoPoint.y; }

ui::Point midpoint(ui::Point a, ui::Point b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// A float truncated toward zero, with NaN and values out of range as 0
// rather than undefined behaviour (the values come from a peer's file).
std::int64_t truncatedSeconds(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(value);
}

}  // namespace

// One of the board's two bitmaps: board pixels, origin top left (the track's
// own y axis, so no flip is needed), round caps and joins.
struct DrawingBoard::Bitmap {
  Bitmap(int width, int height, double scale)
      : pixelWidth(width), pixelHeight(height), context(ui::Size{width / scale, height / scale}, scale) {
    context.scaleBy(1 / scale, 1 / scale);
    context.setLineCap(ui::LineCap::Round);
    context.setLineJoin(ui::LineJoin::Round);
  }
  void clear() {
    context.setBlendMode(ui::BlendMode::Clear);
    context.fillRect({0, 0, static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)});
    context.setBlendMode(ui::BlendMode::Normal);
  }

  const int pixelWidth;
  const int pixelHeight;
  ui::GraphicsContext context;
};

DrawingBoard::DrawingBoard() = default;

DrawingBoard::~DrawingBoard() {
  stopReplayThread();
  std::lock_guard lock(playerMutex_);
  if (mp3Player_) {
    mp3Player_->setDelegate({});
    mp3Player_->stop();
  }
}

std::shared_ptr<DrawingBoard> DrawingBoard::self() {
  return std::static_pointer_cast<DrawingBoard>(shared_from_this());
}

void DrawingBoard::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  const ui::Rect bounds = this->bounds();
  backgroundColorView_ = ui::View::make<ui::View>(bounds);
  backgroundColorView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(backgroundColorView_);
  setBackgroundColor(ui::Color::clear());
  screenScale_ = static_cast<float>(ui::Screen::mainScreen().scale());
  imageContainerView_ = ui::View::make<ui::ImageView>(bounds);
  addSubview(imageContainerView_);
  drawLayerView_ = ui::View::make<ui::ImageView>(bounds);
  addSubview(drawLayerView_);
  boardWidth_ = static_cast<float>(bounds.size.width) * screenScale_;
  boardHeight_ = static_cast<float>(bounds.size.height) * screenScale_;
  createBitmapContext();
}

void DrawingBoard::boundsSizeDidChange(ui::Size oldSize) {
  View::boundsSizeDidChange(oldSize);
  // A board made by class name gets its frame after creation; its layers
  // follow it. The bitmaps keep their size until the next replay starts.
  if (!drawLayerView_) return;  // still in initWithFrame: the layers are made with the bounds
  const ui::Rect bounds = this->bounds();
  imageContainerView_->setFrame(bounds);
  drawLayerView_->setFrame(bounds);
  if (!fittedBackground_) backgroundColorView_->setFrame(bounds);
}

// --- Attached views and settings (main thread) --------------------------------

void DrawingBoard::setVolume(float volume) { mp3Volume_ = volume; }

void DrawingBoard::setDrawDelegate(std::weak_ptr<SVDrawDelegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  drawDelegate_ = std::move(delegate);
}

void DrawingBoard::setIndicator(std::shared_ptr<ui::ImageView> indicator) { sliderTime_ = indicator; }

void DrawingBoard::setCurTimeLabel(std::shared_ptr<ui::Label> label) { labCurrentTime_ = label; }

void DrawingBoard::setDurationLabel(std::shared_ptr<ui::Label> label) { labDuration_ = label; }

std::string DrawingBoard::packagePath() const { return TrackPackage::packagePath(svdtFileName_); }

std::string DrawingBoard::secondFormat(std::int64_t seconds) {
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

std::shared_ptr<audio::AudioPlayer> DrawingBoard::mp3Player() const {
  std::lock_guard lock(playerMutex_);
  return mp3Player_;
}

std::shared_ptr<rt::Queue> DrawingBoard::replayQueue() const {
  std::lock_guard lock(threadMutex_);
  return replayQueue_;
}

void DrawingBoard::onMain(std::function<void(DrawingBoard&)> change) {
  rt::mainQueue()->async(rt::weakCallback(std::weak_ptr<DrawingBoard>(self()), std::move(change)));
}

// --- Bitmaps ----------------------------------------------------------------

void DrawingBoard::createBitmapContext() {
  const ui::Rect bounds = this->bounds();
  boardWidth_ = static_cast<float>(bounds.size.width) * screenScale_;
  boardHeight_ = static_cast<float>(bounds.size.height) * screenScale_;
  const int width = static_cast<int>(boardWidth_);
  const int height = static_cast<int>(boardHeight_);
  std::lock_guard lock(addPointCondition_);
  if (strokeBitmap_ && strokeBitmap_->pixelWidth == width && strokeBitmap_->pixelHeight == height) return;
  strokeBitmap_.reset();
  photoBitmap_.reset();
  if (width <= 0 || height <= 0) return;
  strokeBitmap_ = std::make_unique<Bitmap>(width, height, screenScale_);
  photoBitmap_ = std::make_unique<Bitmap>(width, height, screenScale_);
  if (!strokeBitmap_->context.ok() || !photoBitmap_->context.ok()) {
    rt::Log::warn("drawing board of {} x {} pixels has no bitmap", width, height);
    strokeBitmap_.reset();
    photoBitmap_.reset();
  }
}

void DrawingBoard::clearBitmapContext() {
  std::shared_ptr<ui::Image> strokes;
  std::shared_ptr<ui::Image> photos;
  {
    std::lock_guard lock(addPointCondition_);
    if (!strokeBitmap_) return;
    strokeBitmap_->clear();
    photoBitmap_->clear();
    strokes = strokeBitmap_->context.makeImage();
    photos = photoBitmap_->context.makeImage();
  }
  drawLayerView_->setImage(strokes);
  imageContainerView_->setImage(photos);
  setNeedsDisplay();
}

void DrawingBoard::showStrokeBitmap() { showBitmap(strokeBitmap_, &DrawingBoard::drawLayerView_); }

void DrawingBoard::showPhotoBitmap() { showBitmap(photoBitmap_, &DrawingBoard::imageContainerView_); }

void DrawingBoard::showBitmap(const std::unique_ptr<Bitmap>& bitmap,
                              std::shared_ptr<ui::ImageView> DrawingBoard::*view) {
  std::shared_ptr<ui::Image> snapshot;
  {
    std::lock_guard lock(addPointCondition_);
    if (!bitmap) return;
    snapshot = bitmap->context.makeImage();
  }
  onMain([snapshot, view](DrawingBoard& board) { (board.*view)->setImage(snapshot); });
}

void DrawingBoard::drawLineFromPoint(ui::Point from, ui::Point to, ui::Point previous, int mode) {
  bool photoChanged = false;
  {
    std::lock_guard lock(addPointCondition_);
    if (!strokeBitmap_) return;
    const ui::Point m1 = midpoint(from, previous);
    const ui::Point m2 = midpoint(from, to);
    PointInformation record;
    record.setPointPosition(from);
    record.setSvColor(svColorIndex_);
    record.setSvPointWidth(svPointWidthIndex_);
    record.setDrawType(mode);
    auto map = [this](ui::Point p) { return ui::Point{p.x * ratio_ + adjustX_, p.y * ratio_ + adjustY_}; };
    auto addPath = [&](ui::GraphicsContext& context) {
      const ui::Point a = map(m1);
      const ui::Point c = map(from);
      const ui::Point b = map(m2);
      context.beginPath();
      context.moveTo(a.x, a.y);
      context.addQuadCurveTo(c.x, c.y, b.x, b.y);
    };
    ui::GraphicsContext& strokes = strokeBitmap_->context;
    addPath(strokes);
    if (mode == 1) {
      strokes.setLineWidth(record.poinWidth() * ratio_);
      strokes.setStrokeColor(record.pointColor());
      strokes.setBlendMode(ui::BlendMode::Normal);
    } else if (mode == 0) {
      strokes.setLineWidth(record.poinWidth() * ratio_ * 2);
      strokes.setBlendMode(ui::BlendMode::Clear);
    }
    strokes.strokePath();
    if (mode == 0 && drawTrackHead_.file_ver == TrackFileHead::kVersion2) {
      ui::GraphicsContext& photos = photoBitmap_->context;
      addPath(photos);
      photos.setLineWidth(record.poinWidth() * ratio_ * 2);
      photos.setBlendMode(ui::BlendMode::Clear);
      photos.strokePath();
      photos.setBlendMode(ui::BlendMode::Normal);
      photoChanged = true;
    }
  }
  if (isReadMore_) {
    // A catch-up draws its segments at once; one snapshot shows them at its end.
    snapshotDeferred_ = true;
  } else {
    showStrokeBitmap();
  }
  if (photoChanged) showPhotoBitmap();
}

// --- Starting and stopping (main thread) -------------------------------------

void DrawingBoard::drawFromFile(const std::string& path) {
  mp3PlayerIsFinish_ = false;
  isReadMore_ = false;
  snapshotDeferred_ = false;
  stopReplayThread();
  const std::string package = path.empty() ? packagePath() : path;
  previousPoint_ = kNoPoint;
  fromPoint_ = toPoint_ = kNoPoint;
  lastPointTag_ = 0;
  arrNode_.clear();
  createBitmapContext();
  clearBitmapContext();
  bPreview_ = true;
  bPreviewFinish_ = false;
  endFalg_ = 0;

  TrackPackage::removeSvdtTmpDir();
  TrackPackage::removeSvdtTmpPreviewDir();
  if (auto status = TrackPackage::unzipSvdtFile(package); !status.ok())
    rt::Log::warn("drawing package not unpacked: {}", status.toString());
  trackFolder_ = TrackPackage::unpackedTrackFolder();

  trackFileOperation_ = std::make_unique<TrackFileOperation>();
  trackFileOperation_->openFile((trackFolder_ / "Track.svdt").string(), true);
  drawTrackHead_ = trackFileOperation_->isOpen() ? trackFileOperation_->getHeadFromFile() : TrackFileHead{};
  readBatch();
  fitTrack();
  startPlayer(trackFolder_ / "Track.mp3");

  if (auto indicator = sliderTime_.lock()) indicator->setFrame({0, 0, 0, 2});
  if (auto label = labDuration_.lock()) label->setText(secondFormat(truncatedSeconds(drawTrackHead_.rec_time)));
  if (auto label = labCurrentTime_.lock()) label->setText(secondFormat(0));

  redrawStep_ = 0;
  addPointTag_ = true;
  beginRedrawThread();
}

void DrawingBoard::fitTrack() {
  const float width = drawTrackHead_.width;
  const float height = drawTrackHead_.height;
  if (width > 0 && height > 0 && boardWidth_ > 0 && boardHeight_ > 0) {
    ratio_ = std::min({boardWidth_ / width, boardHeight_ / height, 1.0F});
    adjustX_ = (boardWidth_ - width * ratio_) / 2;
    adjustY_ = (boardHeight_ - height * ratio_) / 2;
    const double scale = screenScale_;
    backgroundColorView_->setFrame({adjustX_ / scale, adjustY_ / scale, width * ratio_ / scale, height * ratio_ / scale});
    fittedBackground_ = true;
  } else {
    // No usable header: the track is drawn unscaled over the whole board.
    ratio_ = 1;
    adjustX_ = adjustY_ = 0;
    backgroundColorView_->setFrame(bounds());
    fittedBackground_ = false;
  }
}

void DrawingBoard::startPlayer(const std::filesystem::path& voice) {
  std::shared_ptr<audio::AudioPlayer> earlier;
  std::shared_ptr<audio::AudioPlayer> player;
  std::error_code ec;
  if (std::filesystem::is_regular_file(voice, ec)) {
    auto made = audio::AudioPlayer::initWithContentsOfFile(voice.string());
    if (made.ok()) {
      player = *made;
      player->setDelegate(std::static_pointer_cast<audio::AudioPlayerDelegate>(self()));
      player->setVolume(mp3Volume_);
    } else {
      rt::Log::warn("tskPreview create avaudioplayer error {}", made.status().toString());
    }
  }
  {
    std::lock_guard lock(playerMutex_);
    earlier = std::exchange(mp3Player_, player);
  }
  if (earlier) {
    earlier->setDelegate({});
    earlier->stop();
  }
}

void DrawingBoard::beginRedrawThread() {
  std::lock_guard lock(threadMutex_);
  if (!replayQueue_) replayQueue_ = rt::SerialQueue::create("svRedrawThread");
  std::weak_ptr<DrawingBoard> weak = self();
  replayQueue_->async(rt::weakCallback(weak, [](DrawingBoard& board) {
    if (!board.addPointTag_) return;
    if (auto player = board.mp3Player()) player->play();
  }));
  // Each tick holds the board for its length; the last hold is let go on
  // the main queue, so the board is never released on its replay thread.
  myTimer_ = rt::Timer::create(rt::seconds(kTickSeconds), true, replayQueue_, [weak] {
    auto board = weak.lock();
    if (!board) return;
    board->scheduleRedraw();
    rt::mainQueue()->async([board = std::move(board)] {});
  });
}

void DrawingBoard::invalidateTimer() {
  std::shared_ptr<rt::Timer> timer;
  {
    std::lock_guard lock(threadMutex_);
    timer = std::move(myTimer_);
  }
  if (timer) timer->invalidate();
}

void DrawingBoard::releaseCapturePointAndDrawLineThread() { stopReplayThread(); }

void DrawingBoard::stopReplayThread() {
  addPointTag_ = false;
  invalidateTimer();
  std::shared_ptr<rt::Queue> queue;
  {
    std::lock_guard lock(threadMutex_);
    // From a tick (the delegate's callback may stop the board) the flag is
    // enough: the tick ends without drawing more, and the thread is kept
    // until a stop from outside it.
    if (!replayQueue_ || replayQueue_->isCurrent()) return;
    queue = std::move(replayQueue_);
  }
  // Waits for a tick that runs now; the timer queues no more.
  queue->sync([] {});
}

// --- The replay thread --------------------------------------------------------

void DrawingBoard::readBatch() {
  while (trackFileOperation_ && arrNode_.size() < kBatchNodes) {
    auto node = trackFileOperation_->getSvNodeFromFile();
    if (!node) {
      endFalg_ = -10;
      trackFileOperation_.reset();  // closes the file
      break;
    }
    arrNode_.push_back(std::move(node));
  }
  if (!trackFileOperation_) endFalg_ = -10;
}

void DrawingBoard::readNodeFromFile() {
  if (endFalg_ == -10 || redrawStep_ < arrNode_.size()) return;
  arrNode_.clear();
  redrawStep_ = 0;
  readBatch();
}

void DrawingBoard::scheduleRedraw() {
  if (!addPointTag_) return;
  auto player = mp3Player();
  if (!bPreview_) {
    if (player && !mp3PlayerIsFinish_) player->pause();
    return;
  }
  if (player && !mp3PlayerIsFinish_) {
    player->play();
  } else if (player) {
    player->stop();
    std::lock_guard lock(playerMutex_);
    if (mp3Player_ == player) mp3Player_.reset();
  }
  for (;;) {
    readNodeFromFile();
    if (redrawStep_ >= arrNode_.size()) {
      endTest();  // no node left: a track without (more) nodes ends here
      return;
    }
    // A copy: handling may insert fillers into the list or read the next batch.
    const auto node = arrNode_[redrawStep_];
    switch (handleNode(node)) {
      case Step::TakesNoTime:
        ++redrawStep_;
        continue;
      case Step::EndsTick:
        ++redrawStep_;
        endTest();
        return;
      case Step::Finished:
        return;
    }
  }
}

DrawingBoard::Step DrawingBoard::handleNode(const std::shared_ptr<SVBaseNode>& node) {
  if (dynamic_cast<const SVBlankNode*>(node.get())) {
    lastPointTag_ = 0;
    previousPoint_ = kNoPoint;
    return Step::EndsTick;
  }
  if (const auto* time = dynamic_cast<const SVTimeStampNode*>(node.get())) return handleTimeStamp(*time);
  if (dynamic_cast<const SVClsNode*>(node.get())) {
    handleClear();
    return Step::EndsTick;
  }
  if (dynamic_cast<const SVEraseNode*>(node.get())) {
    handleStroke(*node, 0);
    return Step::EndsTick;
  }
  if (dynamic_cast<const SVDrawNode*>(node.get())) {
    handleStroke(*node, 1);
    return Step::EndsTick;
  }
  if (const auto* photo = dynamic_cast<const SVPhotoNode*>(node.get())) {
    handlePhoto(*photo);
    return Step::TakesNoTime;
  }
  return Step::EndsTick;
}

void DrawingBoard::handleStroke(const SVBaseNode& base, int mode) {
  const auto& node = static_cast<const SVDrawNode&>(base);
  lastPointTag_ = mode;
  svPointWidthIndex_ = static_cast<int>(truncatedSeconds(node.width()));
  if (mode == 1) svColorIndex_ = node.color();
  const ui::Point location{node.location().x, node.location().y};
  if (isNoPoint(previousPoint_)) {
    previousPoint_ = fromPoint_ = toPoint_ = location;
  } else {
    previousPoint_ = fromPoint_;
    fromPoint_ = toPoint_;
    toPoint_ = location;
  }
  drawLineFromPoint(fromPoint_, toPoint_, previousPoint_, mode);
}

DrawingBoard::Step DrawingBoard::handleTimeStamp(const SVTimeStampNode& node) {
  const std::int64_t track = node.timestamp();
  auto player = mp3Player();
  const std::int64_t voice = player ? truncatedSeconds(player->currentTime() * 1000) : 0;
  if (addPointTag_) {
    if (player) player->setVolume(mp3Volume_);
    const auto shown = static_cast<std::int32_t>(static_cast<std::uint32_t>(track & 0xFFFFFFFF)) / 1000;
    const double length = drawTrackHead_.rec_time;
    onMain([shown, track, length](DrawingBoard& board) {
      if (auto label = board.labCurrentTime_.lock()) label->setText(secondFormat(shown));
      // A header without a usable length leaves the bar as it is.
      if (auto indicator = board.sliderTime_.lock(); indicator && std::isfinite(length) && length > 0) {
        const double width = std::clamp(track / (1000 * length) * kIndicatorWidth, 0.0, kIndicatorWidth);
        indicator->setFrame({0, 0, width, 2});
      }
    });
  }
  if (!player || player->duration() < 1.0 || mp3PlayerIsFinish_ || isReadMore_) return Step::TakesNoTime;
  if (voice <= 0) return Step::EndsTick;
  if (track - voice >= 21) {
    // Hold the drawing back, but never for longer than the voice has left:
    // a mark far beyond the voice's end (a damaged or hostile file) would
    // otherwise ask for millions of fillers.
    const std::int64_t left = std::max<std::int64_t>(0, truncatedSeconds(player->duration() * 1000) - voice);
    const std::int64_t fillers = std::min((track - voice) / 20, left / 20 + 1);
    std::vector<std::shared_ptr<SVBaseNode>> inserted;
    inserted.reserve(static_cast<std::size_t>(fillers));
    for (std::int64_t i = 0; i < fillers; ++i) {
      if (isNoPoint(previousPoint_)) {
        inserted.push_back(std::make_shared<SVBlankNode>());
        continue;
      }
      std::shared_ptr<SVDrawNode> filler;
      if (lastPointTag_ == 0) {
        filler = std::make_shared<SVEraseNode>();
      } else {
        filler = std::make_shared<SVDrawNode>();
      }
      filler->setWidth(static_cast<float>(svPointWidthIndex_));
      filler->setColor(static_cast<std::uint8_t>(svColorIndex_ & 0xFF));
      filler->setLocation({static_cast<float>(toPoint_.x), static_cast<float>(toPoint_.y)});
      inserted.push_back(std::move(filler));
    }
    arrNode_.insert(arrNode_.begin() + static_cast<std::ptrdiff_t>(redrawStep_ + 1), inserted.begin(), inserted.end());
    return Step::EndsTick;
  }
  if (voice - track >= 21) {
    const std::int64_t owed = (voice - track) / 20;
    ++redrawStep_;
    isReadMore_ = true;
    for (std::int64_t i = 0; i < owed && addPointTag_; ++i) scheduleRedraw();
    isReadMore_ = false;
    if (std::exchange(snapshotDeferred_, false)) showStrokeBitmap();
    return Step::Finished;
  }
  return Step::EndsTick;
}

void DrawingBoard::handlePhoto(const SVPhotoNode& node) {
  // The name comes from the package: it must name a file inside "photo".
  if (!SafePathName::isSafeSegment(node.crc32_filename())) return;
  auto loaded = ui::Image::imageWithContentsOfFile((trackFolder_ / "photo" / node.crc32_filename()).string());
  if (!loaded.ok()) return;  // a missing photo draws nothing
  const auto& image = *loaded;
  double x = node.startX() * ratio_ + adjustX_;
  double y = node.startY() * ratio_ + adjustY_;
  double width = node.nWidth() * ratio_;
  double height = node.nHeight() * ratio_;
  if (node.nWidth() + node.nHeight() == 0 && drawTrackHead_.width > 0 && drawTrackHead_.height > 0) {
    const double fit = std::min(boardWidth_ / drawTrackHead_.width, boardHeight_ / drawTrackHead_.height);
    width = image->pixelWidth() * fit;
    height = image->pixelHeight() * fit;
  }
  const bool background = node.startX() == 1 && node.startY() == 1 && drawTrackHead_.file_ver == TrackFileHead::kVersion2;
  bool toStrokes = true;
  {
    std::lock_guard lock(addPointCondition_);
    if (!strokeBitmap_) return;
    if (background) {
      // Under what was drawn before it: the photo first, the earlier strokes
      // back over it where they were.
      auto before = strokeBitmap_->context.makeImage();
      ui::GraphicsContext& strokes = strokeBitmap_->context;
      strokes.setBlendMode(ui::BlendMode::Normal);
      strokes.drawImage(*image, {adjustX_, boardHeight_ - adjustY_ - height, width, height});
      if (before) {
        strokes.drawImage(*before, {0, 0, static_cast<double>(strokeBitmap_->pixelWidth),
                                    static_cast<double>(strokeBitmap_->pixelHeight)});
      }
    } else {
      toStrokes = drawTrackHead_.file_ver == TrackFileHead::kVersion1;
      ui::GraphicsContext& target = toStrokes ? strokeBitmap_->context : photoBitmap_->context;
      target.setBlendMode(ui::BlendMode::Normal);
      target.drawImage(*image, {x, y, width, height});
    }
  }
  if (toStrokes) {
    showStrokeBitmap();
  } else {
    showPhotoBitmap();
  }
}

void DrawingBoard::handleClear() {
  {
    std::lock_guard lock(addPointCondition_);
    if (!strokeBitmap_) return;
    strokeBitmap_->clear();
    photoBitmap_->clear();
  }
  showStrokeBitmap();
  showPhotoBitmap();
}

void DrawingBoard::endTest() {
  if (redrawStep_ >= arrNode_.size() && endFalg_ == -10 && addPointTag_) finishReplay();
}

void DrawingBoard::finishReplay() {
  onMain([](DrawingBoard& board) {
    if (auto indicator = board.sliderTime_.lock()) indicator->setFrame({0, 0, kIndicatorWidth, 2});
    auto current = board.labCurrentTime_.lock();
    auto duration = board.labDuration_.lock();
    if (current && duration) current->setText(duration->text());
  });
  std::shared_ptr<SVDrawDelegate> delegate;
  {
    std::lock_guard lock(delegateMutex_);
    delegate = drawDelegate_.lock();
  }
  if (delegate) {
    rt::Log::debug("callbackFinishPreview");
    delegate->callbackFinishPreview();
    // The delegate is let go on the main queue, never on this thread.
    rt::mainQueue()->async([delegate = std::move(delegate)] {});
  }
  addPointTag_ = false;
  bPreviewFinish_ = true;
  ++redrawStep_;
  invalidateTimer();
}

void DrawingBoard::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool /*successfully*/) {
  rt::Log::debug("audioPlayerDidFinishPlaying");
  if (mp3Player().get() != &player) return;
  mp3PlayerIsFinish_ = true;
  player.pause();
}
