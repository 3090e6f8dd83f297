/*
 * Replays a packaged drawing track in step with its voice, and records new tracks from touches. A
 * replay unpacks the package, fits the track to the board and lets a timer on a worker queue take
 * nodes one by one, drawing them into the shared bitmaps. A recording uses the same worker to turn
 * touch points into nodes at a steady pace, while touches also draw directly on the main thread.
 * addPointTag_ is the worker's run flag: it is set before the worker starts and cleared to stop
 * it. Views change only on the main thread, so the worker sends its changes through onMain.
 */
#include "drawing/board/DrawingBoard.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "drawing/board/BoardLayers.h"
#include "drawing/board/Crc32Util.h"
#include "drawing/board/PointInformation.h"
#include "drawing/board/RecordVoicePanel.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "drawing/board/TrackPackage.h"
#include "drawing/board/TrackRecording.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

ui::Point midpoint(ui::Point a, ui::Point b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// A float truncated toward zero, with NaN and values out of range as 0
// rather than undefined behaviour (the values come from a peer's file).
std::int64_t truncatedSeconds(double value) {
  // 9.2e18 lies just below 2^63 (about 9.223e18), so whatever passes this test fits the cast.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(value);
}

}  // namespace

DrawingBoard::DrawingBoard() : recording_(std::make_unique<TrackRecording>()) {}

// The worker goes first because its ticks use the other members. The player is detached before it
// stops, since a caller of mp3Player() may still hold it after the board is gone.
DrawingBoard::~DrawingBoard() {
  stopWorker();
  recording_->cancel();  // a recording left running stops its microphone
  std::lock_guard lock(playerMutex_);
  if (mp3Player_) {
    mp3Player_->setDelegate({});
    mp3Player_->stop();
  }
}

// Needs a shared_ptr that already owns the board, so neither the constructor nor the destructor
// can use it; the tap and delegate set-up that depends on it is done in initWithFrame.
std::shared_ptr<DrawingBoard> DrawingBoard::self() {
  return std::static_pointer_cast<DrawingBoard>(shared_from_this());
}

void DrawingBoard::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  const ui::Rect bounds = this->bounds();
  // The order of the addSubview calls is the stacking order: white background, photos, strokes,
  // then the voice panel on top.
  backgroundColorView_ = ui::View::make<ui::View>(bounds);
  backgroundColorView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(backgroundColorView_);
  setBackgroundColor(ui::Color::clear());
  screenScale_ = static_cast<float>(ui::Screen::mainScreen().scale());
  imageContainerView_ = ui::View::make<ui::ImageView>(bounds);
  addSubview(imageContainerView_);
  drawLayerView_ = ui::View::make<ui::ImageView>(bounds);
  addSubview(drawLayerView_);
  // The recognizer belongs to a view that the board owns, so a strong capture here would be a
  // cycle that keeps the board alive.
  std::weak_ptr<DrawingBoard> weak = self();
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto board = weak.lock()) board->imageContainterViewTap();
  });
  tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
  drawLayerView_->addGestureRecognizer(tap);
  drawTrackHead_.file_ver = TrackFileHead::kVersion1;
  boardWidth_ = static_cast<float>(bounds.size.width) * screenScale_;
  boardHeight_ = static_cast<float>(bounds.size.height) * screenScale_;
  createBitmapContext();
  viewVoice_ = ui::View::make<RecordVoicePanel>(
      {bounds.size.width - 53, 10, RecordVoicePanel::kWidth, RecordVoicePanel::kHeight});
  viewVoice_->setHidden(true);
  addSubview(viewVoice_);
}

void DrawingBoard::boundsSizeDidChange(ui::Size oldSize) {
  View::boundsSizeDidChange(oldSize);
  // A board made by class name gets its frame after creation; its layers
  // follow it. The bitmaps keep their size until the next replay starts.
  if (!drawLayerView_) return;  // still in initWithFrame: the layers are made with the bounds
  const ui::Rect bounds = this->bounds();
  imageContainerView_->setFrame(bounds);
  drawLayerView_->setFrame(bounds);
  // A background fitted to a track keeps the frame fitTrack gave it, which matches the bitmaps'
  // old size until the next replay.
  if (!fittedBackground_) backgroundColorView_->setFrame(bounds);
  // The same place as in initWithFrame; the two have to change together.
  viewVoice_->setFrame({bounds.size.width - 53, 10, RecordVoicePanel::kWidth, RecordVoicePanel::kHeight});
}

// --- Attached views and settings (main thread) --------------------------------

void DrawingBoard::setVolume(float volume) { mp3Volume_ = volume; }

void DrawingBoard::setDrawDelegate(std::weak_ptr<SVDrawDelegate> delegate) {
  // The main thread sets the delegate while the worker may be reading it at the end of a replay.
  std::lock_guard lock(delegateMutex_);
  drawDelegate_ = std::move(delegate);
}

// The indicator and the two labels are held weakly: each use locks the pointer first and skips a
// view that has gone.
void DrawingBoard::setIndicator(std::shared_ptr<ui::ImageView> indicator) { sliderTime_ = indicator; }

void DrawingBoard::setCurTimeLabel(std::shared_ptr<ui::Label> label) { labCurrentTime_ = label; }

void DrawingBoard::setDurationLabel(std::shared_ptr<ui::Label> label) { labDuration_ = label; }

std::string DrawingBoard::packagePath() const { return TrackPackage::packagePath(svdtFileName_); }

std::string DrawingBoard::secondFormat(std::int64_t seconds) {
  // Hours are not wrapped, minutes and seconds are: 3725 gives 01:02:05 and 360000 gives
  // 100:00:00.
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// Hands out a strong copy, so a caller can go on using its player after startPlayer has put
// another in its place.
std::shared_ptr<audio::AudioPlayer> DrawingBoard::mp3Player() const {
  std::lock_guard lock(playerMutex_);
  return mp3Player_;
}

std::shared_ptr<rt::Queue> DrawingBoard::workerQueue() const {
  std::lock_guard lock(threadMutex_);
  return workerQueue_;
}

void DrawingBoard::onMain(std::function<void(DrawingBoard&)> change) {
  // Passes on only a weak pointer, so a queued change does not by itself keep the board alive.
  rt::mainQueue()->async(rt::weakCallback(std::weak_ptr<DrawingBoard>(self()), std::move(change)));
}

// --- Bitmaps ----------------------------------------------------------------

void DrawingBoard::createBitmapContext() {
  const ui::Rect bounds = this->bounds();
  boardWidth_ = static_cast<float>(bounds.size.width) * screenScale_;
  boardHeight_ = static_cast<float>(bounds.size.height) * screenScale_;
  // The bitmap drops a fraction of a pixel that boardWidth_ keeps: 333.5 points at scale 3 are
  // 1000.5, and the bitmap is 1000 wide.
  layers_.resize(static_cast<int>(boardWidth_), static_cast<int>(boardHeight_), screenScale_);
}

void DrawingBoard::clearBitmapContext() {
  if (!layers_.ready()) return;
  layers_.clearBoth();
  // Sets the images directly, which is possible only on the main thread; the worker's handleClear
  // goes through showLayer instead.
  drawLayerView_->setImage(layers_.snapshot(BoardLayers::Layer::Strokes));
  imageContainerView_->setImage(layers_.snapshot(BoardLayers::Layer::Photos));
  setNeedsDisplay();
}

void DrawingBoard::showStrokeBitmap() { showLayer(BoardLayers::Layer::Strokes); }

void DrawingBoard::showPhotoBitmap() { showLayer(BoardLayers::Layer::Photos); }

void DrawingBoard::showLayer(BoardLayers::Layer layer) {
  // The snapshot is taken on the main queue when the change is shown, and
  // one request stands for all drawing since the last: a tick draws its
  // segment and copies no bitmap.
  auto& pending = layer == BoardLayers::Layer::Strokes ? strokesPending_ : photosPending_;
  if (pending.exchange(true)) return;
  onMain([layer](DrawingBoard& board) {
    auto& flag = layer == BoardLayers::Layer::Strokes ? board.strokesPending_ : board.photosPending_;
    // Cleared before the snapshot is taken: a segment drawn in between then asks for another
    // showing. Cleared afterwards, that request would be swallowed and the segment could stay
    // unseen.
    flag = false;
    auto& view = layer == BoardLayers::Layer::Strokes ? board.drawLayerView_ : board.imageContainerView_;
    view->setImage(board.layers_.snapshot(layer));
  });
}

// Called by the worker and by the touch methods. The record serves only to turn the width and
// colour indexes into a real width and colour; nothing is stored in the track here.
void DrawingBoard::drawLineFromPoint(ui::Point from, ui::Point to, ui::Point previous, int mode) {
  if (!layers_.ready()) return;
  PointInformation record;
  record.setPointPosition(from);
  record.setSvColor(svColorIndex_);
  record.setSvPointWidth(svPointWidthIndex_);
  record.setDrawType(mode);
  auto map = [this](ui::Point p) { return ui::Point{p.x * ratio_ + adjustX_, p.y * ratio_ + adjustY_}; };
  BoardLayers::Segment segment;
  // Curves run from midpoint to midpoint with the touched point as control, so neighbours join
  // without a corner. With previous (0,0), from (10,0) and to (10,10) the curve goes from (5,0) to
  // (10,5); the next one, with from (10,10) and previous (10,0), starts at (10,5).
  segment.start = map(midpoint(from, previous));
  segment.control = map(from);
  segment.end = map(midpoint(from, to));
  // The eraser is twice as wide as a pen of the same index.
  segment.width = record.poinWidth() * ratio_ * (mode == 0 ? 2 : 1);
  segment.color = record.pointColor();
  segment.mode = mode;
  // Only version 2 tracks need the photo bitmap erased; version 1 photos are drawn into the stroke
  // bitmap, where the eraser reaches them anyway.
  const bool photoChanged = mode == 0 && drawTrackHead_.file_ver == TrackFileHead::kVersion2;
  layers_.strokeSegment(segment, photoChanged);
  if (isReadMore_) {
    // A catch-up draws its segments at once; one request shows them at its end.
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
  // Has to come before the steps below: a tick still running would share the nodes, the stroke
  // state and the bitmaps with them.
  stopWorker();
  const std::string package = path.empty() ? packagePath() : path;
  replayStroke_.reset();
  createBitmapContext();
  clearBitmapContext();
  bPreview_ = true;
  bPreviewFinish_ = false;

  TrackPackage::removeSvdtTmpDir();
  TrackPackage::removeSvdtTmpPreviewDir();
  if (auto status = TrackPackage::unzipSvdtFile(package); !status.ok())
    rt::Log::warn("drawing package not unpacked: {}", status.toString());
  trackFolder_ = TrackPackage::unpackedTrackFolder();

  // Opening the track also yields its header, which fitTrack, the duration label and the progress
  // bar depend on.
  drawTrackHead_ = nodes_.open((trackFolder_ / "Track.svdt").string());
  fitTrack();
  startPlayer(trackFolder_ / "Track.mp3");

  if (auto indicator = sliderTime_.lock()) indicator->setFrame({0, 0, 0, 2});
  if (auto label = labDuration_.lock()) label->setText(secondFormat(truncatedSeconds(drawTrackHead_.rec_time)));
  if (auto label = labCurrentTime_.lock()) label->setText(secondFormat(0));

  // Set before the worker starts, because both its first block and scheduleRedraw do nothing while
  // the flag is false.
  addPointTag_ = true;
  beginRedrawThread();
}

void DrawingBoard::fitTrack() {
  const float width = drawTrackHead_.width;
  const float height = drawTrackHead_.height;
  if (width > 0 && height > 0 && boardWidth_ > 0 && boardHeight_ > 0) {
    // Shrinks a track that is too large but never enlarges a small one. A 1024 x 2048 track on a
    // 2048 x 1536 board gets min(2, 0.75, 1) = 0.75, so it covers 768 x 1536 pixels with adjustX_
    // = (2048 - 768) / 2 = 640 and adjustY_ = 0.
    ratio_ = std::min({boardWidth_ / width, boardHeight_ / height, 1.0F});
    adjustX_ = (boardWidth_ - width * ratio_) / 2;
    adjustY_ = (boardHeight_ - height * ratio_) / 2;
    const double scale = screenScale_;
    // Views are laid out in points, so pixel values are divided by the screen scale: at scale 2,
    // an offset of 640 pixels becomes 320.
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

// Replaces the player even when there is no voice file or it can't be opened. mp3Player_ is then
// null and the replay runs at the pace of the ticks alone.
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
  // Stopped after the lock is released, so that mp3Player() on another thread need not wait for
  // it. Without its delegate the old player can't report an end that belongs to the last replay.
  if (earlier) {
    earlier->setDelegate({});
    earlier->stop();
  }
}

void DrawingBoard::beginRedrawThread() {
  startWorker(
      "svRedrawThread",
      [](DrawingBoard& board) {
        if (auto player = board.mp3Player()) player->play();
      },
      [](DrawingBoard& board) { board.scheduleRedraw(); });
}

void DrawingBoard::startWorker(const char* name, std::function<void(DrawingBoard&)> first,
                               std::function<void(DrawingBoard&)> tick) {
  std::lock_guard lock(threadMutex_);
  // A queue is still here when the last stop came from one of its own ticks; it is then used
  // again.
  if (!workerQueue_) workerQueue_ = rt::SerialQueue::create(name);
  std::weak_ptr<DrawingBoard> weak = self();
  // Queued before the timer exists, so on this serial queue it runs ahead of the first tick. The
  // flag is tested when the block runs, as a stop may have come in the meantime.
  workerQueue_->async(rt::weakCallback(weak, [first = std::move(first)](DrawingBoard& board) {
    if (board.addPointTag_) first(board);
  }));
  // Each tick holds the board for its length; the last hold is let go on
  // the main queue, so the board is never released on its worker thread.
  myTimer_ = rt::Timer::create(rt::seconds(kTickSeconds), true, workerQueue_, [weak, tick = std::move(tick)] {
    auto board = weak.lock();
    if (!board) return;
    tick(*board);
    rt::mainQueue()->async([board = std::move(board)] {});
  });
}

// Called from the main thread and, through finishReplay, from the worker. Moving the timer out
// under the lock means just one caller gets it, and a second call finds nothing to do.
void DrawingBoard::invalidateTimer() {
  std::shared_ptr<rt::Timer> timer;
  {
    std::lock_guard lock(threadMutex_);
    timer = std::move(myTimer_);
  }
  if (timer) timer->invalidate();
}

void DrawingBoard::releaseCapturePointAndDrawLineThread() { stopWorker(); }

void DrawingBoard::stopWorker() {
  // Cleared first, so that a tick in the middle of a catch-up leaves its loop early and the wait
  // below stays short.
  addPointTag_ = false;
  invalidateTimer();
  // The queue is taken out under the lock but waited for without it: the running tick may itself
  // need threadMutex_ in invalidateTimer, and waiting with the lock held would deadlock.
  std::shared_ptr<rt::Queue> queue;
  {
    std::lock_guard lock(threadMutex_);
    // From a tick (the delegate's callback may stop the board) the flag is
    // enough: the tick ends without drawing more, and the thread is kept
    // until a stop from outside it.
    if (!workerQueue_ || workerQueue_->isCurrent()) return;
    queue = std::move(workerQueue_);
  }
  // Waits for a tick that runs now; the timer queues no more.
  queue->sync([] {});
}

// --- The replay thread --------------------------------------------------------

void DrawingBoard::scheduleRedraw() {
  // A tick already queued when the replay was stopped ends here.
  if (!addPointTag_) return;
  auto player = mp3Player();
  // While bPreview_ is false the voice is paused and no node is taken, so the replay later goes on
  // from the same node.
  if (!bPreview_) {
    if (player && !mp3PlayerIsFinish_) player->pause();
    return;
  }
  if (player && !mp3PlayerIsFinish_) {
    // Asked on every tick, which also restarts a voice that was paused above.
    player->play();
  } else if (player) {
    player->stop();
    std::lock_guard lock(playerMutex_);
    // Compared first because another player may have been installed since the copy was taken; that
    // one has to stay.
    if (mp3Player_ == player) mp3Player_.reset();
  }
  // One tick takes nodes until one of them uses up the tick. A photo costs nothing, so a photo
  // followed by a stroke node is handled in a single tick.
  for (;;) {
    // Held here: handling may insert fillers into the queue or read the next batch.
    const auto node = nodes_.current();
    if (!node) {
      endTest();  // no node left: a track without (more) nodes ends here
      return;
    }
    switch (handleNode(node)) {
      case Step::TakesNoTime:
        nodes_.advance();
        continue;
      case Step::EndsTick:
        nodes_.advance();
        endTest();
        return;
      // The catch-up in handleTimeStamp has already advanced and run its own ticks; advancing here
      // would skip a node.
      case Step::Finished:
        return;
    }
  }
}

DrawingBoard::Step DrawingBoard::handleNode(const std::shared_ptr<SVBaseNode>& node) {
  // The capture thread writes a blank for a tick without a point, so a blank uses a tick here too
  // and pauses keep their length.
  if (dynamic_cast<const SVBlankNode*>(node.get())) {
    replayStroke_.penUp();
    return Step::EndsTick;
  }
  if (const auto* time = dynamic_cast<const SVTimeStampNode*>(node.get())) return handleTimeStamp(*time);
  if (dynamic_cast<const SVClsNode*>(node.get())) {
    handleClear();
    return Step::EndsTick;
  }
  // Tested before SVDrawNode because an erase node is also a draw node and would otherwise be
  // drawn with the pen.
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
  // A node of another kind draws nothing but still uses its tick.
  return Step::EndsTick;
}

void DrawingBoard::handleStroke(const SVBaseNode& base, int mode) {
  // The cast is unchecked: handleNode passes only nodes that it has found to be draw or erase
  // nodes.
  const auto& node = static_cast<const SVDrawNode&>(base);
  svPointWidthIndex_ = static_cast<int>(truncatedSeconds(node.width()));
  // Erasing leaves the colour index alone, so it remains that of the last pen node.
  if (mode == 1) svColorIndex_ = node.color();
  const auto segment = replayStroke_.moveTo({node.location().x, node.location().y}, mode);
  drawLineFromPoint(segment.from, segment.to, segment.previous, mode);
}

// Keeps the drawing and the voice together. The mark's time is compared with the voice's position,
// both in milliseconds: a drawing that is ahead gets filler nodes, one that is behind runs several
// ticks at once, and each node counts as 20 ms.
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
        // A mark of 30000 ms in a 120-second track fills 30000 / 120000, a quarter of the bar. The
        // clamp keeps negative marks and marks past the end within it.
        const double width = std::clamp(track / (1000 * length) * kIndicatorWidth, 0.0, kIndicatorWidth);
        indicator->setFrame({0, 0, width, 2});
      }
    });
  }
  // With no voice to follow, a mark costs no time. The same holds during a catch-up, which also
  // keeps one catch-up from starting another inside it.
  if (!player || player->duration() < 1.0 || mp3PlayerIsFinish_ || isReadMore_) return Step::TakesNoTime;
  if (voice <= 0) return Step::EndsTick;
  // A difference of up to 20 ms either way counts as in step, as one node can't correct less than
  // that.
  if (track - voice >= 21) {
    // Hold the drawing back, but never for longer than the voice has left:
    // a mark far beyond the voice's end (a damaged or hostile file) would
    // otherwise ask for millions of fillers.
    const std::int64_t left = std::max<std::int64_t>(0, truncatedSeconds(player->duration() * 1000) - voice);
    // With the mark at 1100 and the voice at 1000 this gives 100 / 20 = 5 fillers. If the voice
    // ends at 1030, left is 30 and the limit is 30 / 20 + 1 = 2.
    const std::int64_t fillers = std::min((track - voice) / 20, left / 20 + 1);
    std::vector<std::shared_ptr<SVBaseNode>> inserted;
    inserted.reserve(static_cast<std::size_t>(fillers));
    for (std::int64_t i = 0; i < fillers; ++i)
      inserted.push_back(replayStroke_.filler(svPointWidthIndex_, svColorIndex_));
    nodes_.insertAfterCurrent(inserted);
    // The caller now advances from the mark to the first filler.
    return Step::EndsTick;
  }
  if (voice - track >= 21) {
    const std::int64_t owed = (voice - track) / 20;
    // Steps past this mark first, so the ticks below begin with the node after it. With the mark
    // at 1000 and the voice at 1100, owed is 5 and five ticks run within this one.
    nodes_.advance();
    isReadMore_ = true;
    // The flag is tested each time because one of these ticks may reach the end of the track and
    // finish the replay.
    for (std::int64_t i = 0; i < owed && addPointTag_; ++i) scheduleRedraw();
    isReadMore_ = false;
    if (std::exchange(snapshotDeferred_, false)) showStrokeBitmap();
    return Step::Finished;
  }
  return Step::EndsTick;
}

void DrawingBoard::handlePhoto(const SVPhotoNode& node) {
  // The name comes from the package: only a CRC name, a file inside "photo".
  if (!TrackPackage::isPhotoName(node.crc32_filename())) return;
  auto loaded = ui::Image::imageWithContentsOfFile((trackFolder_ / "photo" / node.crc32_filename()).string());
  if (!loaded.ok()) return;  // a missing photo draws nothing
  const auto& image = *loaded;
  double x = node.startX() * ratio_ + adjustX_;
  double y = node.startY() * ratio_ + adjustY_;
  double width = node.nWidth() * ratio_;
  double height = node.nHeight() * ratio_;
  // A photo stored without a size is scaled from its own pixels. This fit has no upper limit of 1,
  // unlike ratio_: for a 1024 x 768 track on a 2048 x 1536 board it is 2, so a 100 x 50 photo
  // becomes 200 x 100.
  if (node.nWidth() + node.nHeight() == 0 && drawTrackHead_.width > 0 && drawTrackHead_.height > 0) {
    const double fit = std::min(boardWidth_ / drawTrackHead_.width, boardHeight_ / drawTrackHead_.height);
    width = image->pixelWidth() * fit;
    height = image->pixelHeight() * fit;
  }
  // In version 2 a start of exactly (1,1) marks a background photo, which goes beneath the strokes
  // already drawn.
  const bool background = node.startX() == 1 && node.startY() == 1 && drawTrackHead_.file_ver == TrackFileHead::kVersion2;
  if (background) {
    // Lines the photo up with the bottom of the fitted track: with a board height of 1536,
    // adjustY_ 100 and height 600, y is 836 and the photo ends at 1436, which is 1536 - 100.
    layers_.drawUnderStrokes(*image, {adjustX_, boardHeight_ - adjustY_ - height, width, height});
    showStrokeBitmap();
  } else if (drawTrackHead_.file_ver == TrackFileHead::kVersion1) {
    layers_.drawImage(BoardLayers::Layer::Strokes, *image, {x, y, width, height});
    showStrokeBitmap();
  } else {
    layers_.drawImage(BoardLayers::Layer::Photos, *image, {x, y, width, height});
    showPhotoBitmap();
  }
}

void DrawingBoard::handleClear() {
  layers_.clearBoth();
  showStrokeBitmap();
  showPhotoBitmap();
}

void DrawingBoard::endTest() {
  // Once finishReplay has cleared the flag, a later call does nothing, so the end is reported once
  // per replay.
  if (nodes_.finished() && addPointTag_) finishReplay();
}

void DrawingBoard::finishReplay() {
  onMain([](DrawingBoard& board) {
    if (auto indicator = board.sliderTime_.lock()) indicator->setFrame({0, 0, kIndicatorWidth, 2});
    auto current = board.labCurrentTime_.lock();
    auto duration = board.labDuration_.lock();
    // Shows the full duration even if the last time mark fell short of it.
    if (current && duration) current->setText(duration->text());
  });
  std::shared_ptr<SVDrawDelegate> delegate;
  {
    std::lock_guard lock(delegateMutex_);
    delegate = drawDelegate_.lock();
  }
  if (delegate) {
    rt::Log::debug("callbackFinishPreview");
    // Called on the worker with no lock held, so the delegate may set another delegate or stop the
    // board from here.
    delegate->callbackFinishPreview();
    // The delegate is let go on the main queue, never on this thread.
    rt::mainQueue()->async([delegate = std::move(delegate)] {});
  }
  addPointTag_ = false;
  bPreviewFinish_ = true;
  nodes_.advance();
  // Only the timer ends here. The queue can't be waited for from its own tick, so it stays until
  // the next stopWorker.
  invalidateTimer();
}

void DrawingBoard::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool /*successfully*/) {
  rt::Log::debug("audioPlayerDidFinishPlaying");
  // Ignores a player that has since been replaced; its end must not mark the current voice as
  // finished.
  if (mp3Player().get() != &player) return;
  // The next replay tick sees this flag and drops the player, after which marks no longer hold the
  // drawing back.
  mp3PlayerIsFinish_ = true;
  player.pause();
}

// --- Recording: pen, touches, clearing and photos (main thread) ----------------

std::int64_t DrawingBoard::startTimeStamp() const { return recording_->startTimeStamp(); }

std::string DrawingBoard::svdtHeaderTime() const { return recording_->svdtHeaderTime(); }

std::vector<std::shared_ptr<SVBaseNode>> DrawingBoard::recordedNodes() const { return recording_->nodes(); }

// Converts points to the bitmap's pixels. The callers check for an empty set first, because
// front() needs at least one touch.
ui::Point DrawingBoard::touchLocation(const ui::TouchSet& touches) {
  const ui::Point p = touches.front()->locationInView(self());
  return {p.x * screenScale_, p.y * screenScale_};
}

bool DrawingBoard::inRange(ui::Point p) const {
  // Takes pixels, as touchLocation returns them, and counts the edges as inside. While recording,
  // ratio_ is 1 and this is simply the board's area.
  return p.x * ratio_ >= 0 && p.x * ratio_ <= boardWidth_ && p.y * ratio_ >= 0 && p.y * ratio_ <= boardHeight_;
}

void DrawingBoard::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  if (!bRecFlag_ || isStop_ || touches.empty()) return;
  rt::NotificationCenter::defaultCenter().postNotificationName(kTouchBeginNotification);
  if (bPipMessage_) recording_->endOpenStroke();
  const auto segment = stroke_.begin(touchLocation(touches));
  addDrawNode(segment.to);
  drawLineFromPoint(segment.from, segment.to, segment.previous, drawType_);
}

void DrawingBoard::touchesMoved(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  if (!bRecFlag_ || isStop_ || touches.empty()) return;
  // Drawn by the next capture tick; a point off the board is left out.
  const ui::Point location = touchLocation(touches);
  stroke_.move(location, inRange(location));
}

void DrawingBoard::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  endStroke(touches);
}

void DrawingBoard::touchesCancelled(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  endStroke(touches);
}

// Shared by ended and cancelled touches, so a cancelled touch keeps the stroke drawn so far.
void DrawingBoard::endStroke(const ui::TouchSet& touches) {
  if (!bRecFlag_ || isStop_ || touches.empty()) return;
  const ui::Point location = touchLocation(touches);
  const auto segment = stroke_.end(location, inRange(location));
  addDrawNode(segment.to);
  drawLineFromPoint(segment.from, segment.to, segment.previous, drawType_);
}

void DrawingBoard::clearPoint() {
  if (layers_.ready()) {
    layers_.clearBoth();
    drawLayerView_->setImage(layers_.snapshot(BoardLayers::Layer::Strokes));
    imageContainerView_->setImage(layers_.snapshot(BoardLayers::Layer::Photos));
  }
  removePlacedPhotos();
  // Recorded so that a replay clears both bitmaps at the same point, through handleClear.
  if (bPipMessage_) recording_->append(std::make_shared<SVClsNode>());
}

void DrawingBoard::addImage(const std::string& path, const ui::Rect& frame) {
  const std::uint32_t crc = Crc32Util::encodeCrc32(path);
  // Same bytes, same name: a photo inserted twice is kept once.
  const auto copy = TrackPackage::trackFolder() / "photo" / Crc32Util::crc32ToName(crc);
  (void)rt::Files::copyItem(path, copy);  // refused when the copy is there already
  // Nodes and bitmaps use pixels, so the frame is converted once for both: an x of 10.5 points at
  // scale 2 is stored and drawn at 21.
  const double x = frame.origin.x * screenScale_;
  const double y = frame.origin.y * screenScale_;
  const double width = frame.size.width * screenScale_;
  const double height = frame.size.height * screenScale_;
  if (bPipMessage_) {
    auto node = std::make_shared<SVPhotoNode>();
    node->setStartX(static_cast<std::int32_t>(truncatedSeconds(x)));
    node->setStartY(static_cast<std::int32_t>(truncatedSeconds(y)));
    node->setNWidth(static_cast<std::int32_t>(truncatedSeconds(width)));
    node->setNHeight(static_cast<std::int32_t>(truncatedSeconds(height)));
    node->setCrc32(crc);
    recording_->append(std::move(node));
  }
  if (auto loaded = ui::Image::imageWithContentsOfFile(path); loaded.ok() && layers_.ready()) {
    // Goes into the stroke bitmap because recordings are version 1 tracks, whose photos
    // handlePhoto draws there as well.
    layers_.drawImage(BoardLayers::Layer::Strokes, **loaded, {x, y, width, height});
    drawLayerView_->setImage(layers_.snapshot(BoardLayers::Layer::Strokes));
  }
  removePlacedPhotos();
}

// Renders the stroke view alone, without the white background or the photo view. A failed save is
// only logged; the path is returned either way.
std::string DrawingBoard::saveDrawLineImage() {
  const auto path = rt::Home::shared().tmp() / "trackLineImage.png";
  ui::GraphicsContext context(drawLayerView_->bounds().size, screenScale_);
  drawLayerView_->renderInContext(context);
  bool saved = false;
  if (auto image = context.makeImage()) {
    auto png = image->pngData();
    saved = png.ok() && rt::Files::writeAtomically(path, *png).ok();
  }
  if (!saved) rt::Log::warn("drawing layer not saved to {}", path.string());
  return path.string();
}

void DrawingBoard::removePlacedPhotos() {
  while (!backgroundImageArr_.empty()) {
    backgroundImageArr_.back()->removeFromSuperview();
    backgroundImageArr_.pop_back();
  }
}

void DrawingBoard::removeSelectionMarks() {
  for (const auto& photo : backgroundImageArr_) {
    // viewWithTag can answer with the photo itself when it carries that tag, and the photo has to
    // stay.
    if (auto mark = photo->viewWithTag(kSelectionMarkTag); mark && mark != photo) mark->removeFromSuperview();
  }
}

void DrawingBoard::imageContainterViewTap() { removeSelectionMarks(); }

bool DrawingBoard::gestureRecognizer(ui::GestureRecognizer& recognizer, ui::Touch& touch) {
  // Lets the tap begin only for touches on the drawing layer itself, not on a view placed over it.
  return touch.view() == recognizer.view();
}

// --- Recording: start, pause, finish (main thread but the finish) ----------------

void DrawingBoard::startRecordWithBackgroundImage(const std::string& imagePath, const ui::Rect& frame) {
  drawLayerView_->setUserInteractionEnabled(true);
  removeSelectionMarks();
  TrackPackage::removeSvdtTmpDir();
  TrackPackage::createSvdtTmpDir();
  stroke_.reset();
  isStop_ = false;
  bRecFlag_ = true;
  viewVoice_->timeLabel()->setHidden(true);
  // What an earlier recording or replay left running ends here.
  stopWorker();
  {
    std::lock_guard lock(playerMutex_);
    if (mp3Player_) {
      mp3Player_->setDelegate({});
      mp3Player_->stop();
      mp3Player_.reset();
    }
  }
  createBitmapContext();
  // Undoes the fit of an earlier replay: a recording is drawn in plain board pixels.
  ratio_ = 1;
  adjustX_ = adjustY_ = 0;
  drawTrackHead_ = TrackFileHead{};
  drawTrackHead_.file_ver = TrackFileHead::kVersion1;
  const bool withVoice = bPipMessage_;
  recording_->begin(withVoice);
  if (withVoice) {
    viewVoice_->timeLabel()->setText("00:00:00");
    viewVoice_->timeLabel()->setHidden(false);
  }
  viewVoice_->setHidden(!withVoice);
  // Comes after begin, so that the photo's node joins the new recording, and before the capture
  // worker starts, so that no tick can put a node ahead of it.
  if (!imagePath.empty()) addImage(imagePath, frame);
  addPointTag_ = true;
  beginCapturePointThread();
  recording_->startVoice();
}

void DrawingBoard::beginCapturePointThread() {
  startWorker("svCapturePointThread", [](DrawingBoard&) {}, [](DrawingBoard& board) { board.scheduleAddPoint(); });
}

void DrawingBoard::stopRecord(bool pause) {
  // Asking for the state the recording already has does nothing.
  if (pause == isStop_) return;
  if (pause) {
    recording_->pause();
  } else {
    removeSelectionMarks();
    recording_->resume();
  }
  // Changed last: on resuming, capture ticks and touches stay shut out until the recording is
  // running again.
  isStop_ = pause;
}

void DrawingBoard::endRecord() {
  if (!bRecFlag_) return;
  addPointTag_ = false;
  // The last tick has to be over before finish, or it could still append nodes while the track is
  // being completed.
  stopWorker();
  rectTime_ = recording_->finish(boardWidth_, boardHeight_, packagePath());
  // Sent through the main queue because a recording may be finished from another thread.
  onMain([](DrawingBoard& board) { board.viewVoice_->timeLabel()->setHidden(true); });
  bRecFlag_ = false;
  bPipMessage_ = false;
  std::shared_ptr<SVDrawDelegate> delegate;
  {
    std::lock_guard lock(delegateMutex_);
    delegate = drawDelegate_.lock();
  }
  // The end of a recording is reported only to delegates that also implement DrawRecordDelegate. A
  // null delegate needs no test, as dynamic_cast then yields null.
  if (auto* owner = dynamic_cast<DrawRecordDelegate*>(delegate.get())) owner->callbackFinishRec();
}

void DrawingBoard::cancelRecord() {
  // From here on touches are ignored, and a later endRecord returns at once.
  bRecFlag_ = false;
  stopWorker();
  recording_->cancel();
}

void DrawingBoard::hiddenVoice() { viewVoice_->setHidden(true); }

// --- Recording: the capture thread --------------------------------------------

void DrawingBoard::scheduleAddPoint() {
  if (!addPointTag_ || isStop_) return;
  if (TrackRecording::countTick()) {
    // Added ahead of this tick's own node, so that a replay compares the time before it draws the
    // point.
    addTimeNode();
    if (recording_->withVoice()) onMain([](DrawingBoard& board) { board.detectionVoice(); });
  }
  const auto segment = stroke_.tick();
  if (!segment) {
    // Stands in for the missing point, so each tick leaves a stroke or blank node and the replay
    // can run at the same pace.
    if (bPipMessage_) recording_->append(std::make_shared<SVBlankNode>());
    return;
  }
  addDrawNode(segment->to);
  drawLineFromPoint(segment->from, segment->to, segment->previous, drawType_);
}

// Called from touches on the main thread and from capture ticks on the worker. Without
// bPipMessage_ strokes are drawn but not recorded.
void DrawingBoard::addDrawNode(ui::Point location) {
  if (!bPipMessage_) return;
  std::shared_ptr<SVDrawNode> node;
  if (drawType_ != 0) {
    node = std::make_shared<SVDrawNode>();
  } else {
    node = std::make_shared<SVEraseNode>();
  }
  node->setLocation({static_cast<float>(location.x), static_cast<float>(location.y)});
  node->setWidth(static_cast<float>(svPointWidthIndex_.load()));
  // The track keeps one byte for the colour, so only the low 8 bits of the index are stored.
  node->setColor(static_cast<std::uint8_t>(svColorIndex_.load() & 0xFF));
  recording_->append(std::move(node));
}

void DrawingBoard::addTimeNode() {
  if (!bPipMessage_) return;
  const std::int64_t elapsed = recording_->elapsedMs();
  auto node = std::make_shared<SVTimeStampNode>();
  node->setTimestamp(elapsed);
  recording_->append(std::move(node));
  if (elapsed > 0) {
    onMain([elapsed](DrawingBoard& board) { board.viewVoice_->timeLabel()->setText(secondFormat(elapsed / 1000)); });
  }
}

// Touches the panel, so scheduleAddPoint sends it to the main thread.
void DrawingBoard::detectionVoice() { viewVoice_->showLevel(recording_->volume()); }
