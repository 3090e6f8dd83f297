#pragma once

// DrawingBoard: the view that replays a drawing recording (a track package:
// strokes, photos and the recorded voice). Bottom to top it shows a white
// background view (resized to the area the replayed track covers), the photo
// container (the photo bitmap of version-2 tracks) and the drawing layer (the
// stroke bitmap). Both bitmaps are RGBA, premultiplied, in board pixels
// (points x screen scale), made for the board's size when a replay starts.
//
// A replay (drawFromFile) unpacks the package into the preview folder, reads
// the track file's header and its nodes in batches of 30, plays "Track.mp3"
// through audio::AudioPlayer and draws one node per 20 ms tick on a replay
// thread of its own (a serial queue driven by a repeating rt::Timer on
// rt::Clock). Timestamp nodes keep the drawing in step with the voice: a
// track ahead by 21 ms or more gets filler nodes, a voice ahead gets the
// nodes it is owed drawn at once.
//
// Threads: the main thread creates the board, starts, pauses and stops
// replays and receives the player's finish; the replay thread runs the ticks
// and draws into the bitmaps under the drawing lock. Every view change (layer
// contents, labels, progress bar) goes to the main queue asynchronously, so a
// stop that waits for the replay thread from the main thread cannot block it.
// The delegate hears callbackFinishPreview once per replay, on the replay
// thread. releaseCapturePointAndDrawLineThread returns once no tick runs and
// none will; the board's release stops the thread the same way.
//
// Failures: a package that does not unpack or a track that does not open
// yields no node, and the replay ends at its first tick; a voice that does
// not decode is logged and the replay runs without it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/navigation/DrawingBoardInputs.h"
#include "drawing/board/SVBaseNode.h"
#include "drawing/board/TrackFileHead.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ui/views/View.h"

namespace rt {
class Queue;
class Timer;
}  // namespace rt

namespace ui {
class GraphicsContext;
class Image;
}  // namespace ui

class TrackFileOperation;
class SVPhotoNode;
class SVTimeStampNode;

class DrawingBoard : public ui::View, public DrawingBoardInputs, public audio::AudioPlayerDelegate {
 public:
  // Tick, batch and the width of the progress bar at the end.
  static constexpr double kTickSeconds = 0.02;
  static constexpr std::size_t kBatchNodes = 30;
  static constexpr double kIndicatorWidth = 320;

  DrawingBoard();
  ~DrawingBoard() override;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return DrawingBoardInputs::kClassName; }

  // DrawingBoardInputs.
  void setVolume(float volume) override;
  void setDrawDelegate(std::weak_ptr<SVDrawDelegate> delegate) override;
  void setIndicator(std::shared_ptr<ui::ImageView> indicator) override;
  void setCurTimeLabel(std::shared_ptr<ui::Label> label) override;
  void setDurationLabel(std::shared_ptr<ui::Label> label) override;
  void setBPreview(bool preview) override { bPreview_ = preview; }
  bool bPreview() const override { return bPreview_; }
  bool bPreviewFinish() const override { return bPreviewFinish_; }
  // An empty path replays the board's own package (packagePath()).
  void drawFromFile(const std::string& path) override;
  void releaseCapturePointAndDrawLineThread() override;
  void invalidateTimer() override;

  void drawFromFile() { drawFromFile(std::string()); }
  // "<home>/tmp/<svdtFileName>.svpk"
  std::string packagePath() const;
  const std::string& svdtFileName() const { return svdtFileName_; }
  void setSvdtFileName(std::string name) { svdtFileName_ = std::move(name); }
  // s -> "HH:MM:SS" of s / 3600, (s / 60) mod 60 and s mod 60.
  static std::string secondFormat(std::int64_t seconds);

  // Renders one segment of a stroke: a quadratic curve from the midpoint of
  // prev and from, through from, to the midpoint of from and to (board
  // pixels of the replayed track). Mode 1 pen, 0 eraser. Any thread; takes
  // the drawing lock.
  void drawLineFromPoint(ui::Point from, ui::Point to, ui::Point previous, int mode);

  // The views, bottom to top.
  const std::shared_ptr<ui::View>& backgroundColorView() const { return backgroundColorView_; }
  const std::shared_ptr<ui::ImageView>& imageContainerView() const { return imageContainerView_; }
  const std::shared_ptr<ui::ImageView>& drawLayerView() const { return drawLayerView_; }

  // Board size in pixels and the fit of the replayed track into it; set by
  // drawFromFile on the main thread, read there.
  float boardWidth() const { return boardWidth_; }
  float boardHeight() const { return boardHeight_; }
  float ratio() const { return ratio_; }
  float adjustX() const { return adjustX_; }
  float adjustY() const { return adjustY_; }
  const TrackFileHead& drawTrackHead() const { return drawTrackHead_; }
  // The player of the current replay's voice, if any.
  std::shared_ptr<audio::AudioPlayer> mp3Player() const;
  // The replay thread's queue while a replay thread exists; a caller that
  // moved the clock waits on it for the ticks that became due.
  std::shared_ptr<rt::Queue> replayQueue() const;

  // AudioPlayerDelegate: the voice played to its end (main thread).
  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 protected:
  void boundsSizeDidChange(ui::Size oldSize) override;

 private:
  // What handling one node did to the tick: it used the tick, it took no
  // time (the next node follows at once), or a catch-up handled the rest.
  enum class Step { EndsTick, TakesNoTime, Finished };
  struct Bitmap;

  std::shared_ptr<DrawingBoard> self();
  // Makes both bitmaps for the current bounds when their size differs.
  void createBitmapContext();
  void clearBitmapContext();
  void fitTrack();
  void startPlayer(const std::filesystem::path& voice);
  void beginRedrawThread();
  // Stops the ticks; waits for a tick that runs unless called from one.
  void stopReplayThread();

  // Replay thread.
  void scheduleRedraw();
  Step handleNode(const std::shared_ptr<SVBaseNode>& node);
  void handleStroke(const SVBaseNode& node, int mode);
  Step handleTimeStamp(const SVTimeStampNode& node);
  void handlePhoto(const SVPhotoNode& node);
  void handleClear();
  void readNodeFromFile();
  void readBatch();
  void endTest();
  void finishReplay();
  void showStrokeBitmap();
  void showPhotoBitmap();
  // A snapshot of `bitmap` shown in `view` on the main queue.
  void showBitmap(const std::unique_ptr<Bitmap>& bitmap, std::shared_ptr<ui::ImageView> DrawingBoard::*view);
  // Runs `change` on the main queue while the board lives.
  void onMain(std::function<void(DrawingBoard&)> change);

  std::shared_ptr<ui::View> backgroundColorView_;
  std::shared_ptr<ui::ImageView> imageContainerView_;
  std::shared_ptr<ui::ImageView> drawLayerView_;
  std::string svdtFileName_ = "sv";
  float screenScale_ = 1;
  float boardWidth_ = 0;
  float boardHeight_ = 0;

  // Main thread only: attached views, held weakly.
  std::weak_ptr<ui::ImageView> sliderTime_;
  std::weak_ptr<ui::Label> labDuration_;
  std::weak_ptr<ui::Label> labCurrentTime_;
  bool fittedBackground_ = false;

  std::atomic<bool> bPreview_{false};
  std::atomic<bool> bPreviewFinish_{false};
  std::atomic<bool> addPointTag_{false};  // run flag of the replay thread
  std::atomic<bool> mp3PlayerIsFinish_{false};
  std::atomic<float> mp3Volume_{1.0F};

  mutable std::mutex delegateMutex_;  // guards drawDelegate_
  std::weak_ptr<SVDrawDelegate> drawDelegate_;
  mutable std::mutex playerMutex_;  // guards mp3Player_
  std::shared_ptr<audio::AudioPlayer> mp3Player_;
  mutable std::mutex threadMutex_;  // guards replayQueue_ and myTimer_
  std::shared_ptr<rt::Queue> replayQueue_;
  std::shared_ptr<rt::Timer> myTimer_;

  // The drawing lock: held while a bitmap is drawn into or snapshotted.
  std::mutex addPointCondition_;
  std::unique_ptr<Bitmap> strokeBitmap_;
  std::unique_ptr<Bitmap> photoBitmap_;

  // Replay state: set up by drawFromFile on the main thread while no replay
  // thread runs, then used by the replay thread only.
  std::unique_ptr<TrackFileOperation> trackFileOperation_;
  std::vector<std::shared_ptr<SVBaseNode>> arrNode_;
  std::size_t redrawStep_ = 0;
  int endFalg_ = 0;
  bool isReadMore_ = false;
  bool snapshotDeferred_ = false;  // segments drawn during a catch-up, shown at its end
  int lastPointTag_ = 0;
  int svColorIndex_ = 1;
  int svPointWidthIndex_ = 0;
  ui::Point previousPoint_;
  ui::Point fromPoint_;
  ui::Point toPoint_;
  TrackFileHead drawTrackHead_;
  float ratio_ = 1;
  float adjustX_ = 0;
  float adjustY_ = 0;
  std::filesystem::path trackFolder_;
};
