#pragma once

// DrawingBoard: the view on which a drawing is recorded over a photo while the
// voice is recorded, and on which a recording (a track package: strokes,
// photos and the voice) is replayed. Bottom to top it shows a white
// background view (resized to the area a replayed track covers), the photo
// container (the photo bitmap of version-2 tracks), the drawing layer (the
// stroke bitmap, on which the annotate screen places movable photo views)
// and the voice panel (time and level while a recording with voice runs).
// Both bitmaps are RGBA, premultiplied, in board pixels (points x screen
// scale), origin top left; each segment is a quadratic curve through the
// midpoints of the stroke's points, with round caps; the eraser strokes at
// twice the width with the clear blend mode.
//
// Recording (startRecord ... endRecord): touches set the current point; a
// capture thread (a serial queue driven by a repeating 20 ms rt::Timer on
// rt::Clock) appends one node per tick (pen, eraser or blank, a timestamp
// every 12th tick) and draws one segment while a finger is down. With voice
// (bPipMessage) the nodes and Track.mp3 are kept (TrackRecording) and the
// finish writes Track.svdt and packs the package; a doodle keeps nothing.
//
// Replay (drawFromFile) unpacks the package into the preview folder, reads
// the track file's header and its nodes in batches of 30 (TrackNodeQueue;
// the stroke drawn is a ReplayStroke), plays "Track.mp3"
// through audio::AudioPlayer and draws one node per 20 ms tick on the same
// kind of worker thread. Timestamp nodes keep the drawing in step with the
// voice: a track ahead by 21 ms or more gets filler nodes, a voice ahead gets
// the nodes it is owed drawn at once.
//
// Threads: the main thread creates the board, handles touches, clears,
// inserts photos, starts, pauses and stops; one worker (capture or replay)
// runs at a time and draws into the bitmaps under the drawing lock. The
// recorded stroke (StrokeCapture) is shared by touches and ticks under its
// own lock; the pen and state flags are atomic. Every view change a
// worker makes goes to the main queue asynchronously, so a stop that waits
// for the worker from the main thread cannot block it. A stop returns once
// no tick runs and none will; a stop before the worker started its first
// tick returns at once. The delegate hears callbackFinishPreview once per
// replay, on the replay thread, and callbackFinishRec (when it is also a
// DrawRecordDelegate) at the end of endRecord, on the caller's thread.
//
// Failures: a package that does not unpack or a track that does not open
// yields no node, and the replay ends at its first tick; a voice that does
// not decode is logged and the replay runs without it; a recording whose
// microphone does not start goes on without voice.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/navigation/DrawingBoardInputs.h"
#include "drawing/board/BoardLayers.h"
#include "drawing/board/ReplayStroke.h"
#include "drawing/board/StrokeCapture.h"
#include "drawing/board/SVBaseNode.h"
#include "drawing/board/TrackFileHead.h"
#include "drawing/board/TrackNodeQueue.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/View.h"

namespace rt {
class Queue;
class Timer;
}  // namespace rt

namespace ui {
class GraphicsContext;
class Image;
}  // namespace ui

class TrackRecording;
class RecordVoicePanel;
class SVPhotoNode;
class SVTimeStampNode;

// What a recording's owner hears at the end of endRecord, on its thread; a
// board's draw delegate that also derives from this hears it.
class DrawRecordDelegate {
 public:
  virtual ~DrawRecordDelegate() = default;
  virtual void callbackFinishRec() = 0;
};

class DrawingBoard : public ui::View,
                     public DrawingBoardInputs,
                     public audio::AudioPlayerDelegate,
                     public ui::GestureRecognizerDelegate {
 public:
  // Tick, batch and the width of the progress bar at the end.
  static constexpr double kTickSeconds = 0.02;
  static constexpr std::size_t kBatchNodes = TrackNodeQueue::kBatchNodes;
  static constexpr double kIndicatorWidth = 320;
  // Posted on the main thread when a finger goes down during a recording.
  static constexpr const char* kTouchBeginNotification = "TSKTouchBegin";
  // The tag of a placed photo view's selection mark.
  static constexpr long kSelectionMarkTag = 101;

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

  // Pen state: drawType 1 pen, 0 eraser; colour and width indices into the
  // tables of PointInformation.
  int drawType() const { return drawType_; }
  void setDrawType(int type) { drawType_ = type; }
  int svColorIndex() const { return svColorIndex_; }
  void setSvColorIndex(int index) { svColorIndex_ = index; }
  int svPointWidthIndex() const { return svPointWidthIndex_; }
  void setSvPointWidthIndex(int index) { svPointWidthIndex_ = index; }

  // Recording. bPipMessage (set before the start, cleared by the finish):
  // true keeps nodes and voice, false draws only.
  bool bPipMessage() const { return bPipMessage_; }
  void setBPipMessage(bool keep) { bPipMessage_ = keep; }
  bool bRecFlag() const { return bRecFlag_; }
  bool isStop() const { return isStop_; }
  std::int64_t startTimeStamp() const;
  // Length of the finished recording in milliseconds, pauses left out.
  std::int64_t rectTime() const { return rectTime_; }
  std::string svdtHeaderTime() const;
  void startRecord() { startRecordWithBackgroundImage(std::string(), {}); }
  // `imagePath` (or empty) is fixed into the drawing at `frame` (points) first.
  void startRecordWithBackgroundImage(const std::string& imagePath, const ui::Rect& frame);
  // true pauses, false resumes.
  void stopRecord(bool pause);
  // Stops the capture and the voice, writes the track and the package (with
  // voice) and tells the delegate; on the caller's thread.
  void endRecord();
  // Stops the capture and the microphone; nothing is written.
  void cancelRecord();
  void hiddenVoice();
  // The nodes recorded so far.
  std::vector<std::shared_ptr<SVBaseNode>> recordedNodes() const;

  // Clears strokes and photos (a clear node while recording with voice).
  void clearPoint();
  // Fixes the photo file into the drawing at `frame` (points): copied into
  // the recording's photo folder under its CRC name, a photo node with voice.
  void addImage(const std::string& path, const ui::Rect& frame);
  // The drawing layer as "<home>/tmp/trackLineImage.png"; its path.
  std::string saveDrawLineImage();
  // The photo views placed on the drawing layer and not yet fixed in.
  std::vector<std::shared_ptr<ui::View>>& backgroundImageArr() { return backgroundImageArr_; }
  // A tap on the drawing layer deselects every placed photo.
  void imageContainterViewTap();

  // Touches while a recording runs (the first touch of the set).
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesMoved(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  // GestureRecognizerDelegate: the tap reaches the drawing layer itself only.
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;
  using ui::GestureRecognizerDelegate::gestureRecognizer;

  const std::shared_ptr<RecordVoicePanel>& viewVoice() const { return viewVoice_; }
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
  // The worker's queue (capture or replay) while a worker exists; a caller
  // that moved the clock waits on it for the ticks that became due.
  std::shared_ptr<rt::Queue> workerQueue() const;

  // AudioPlayerDelegate: the voice played to its end (main thread).
  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

 protected:
  void boundsSizeDidChange(ui::Size oldSize) override;

 private:
  // What handling one node did to the tick: it used the tick, it took no
  // time (the next node follows at once), or a catch-up handled the rest.
  enum class Step { EndsTick, TakesNoTime, Finished };

  std::shared_ptr<DrawingBoard> self();
  // Makes both bitmaps for the current bounds when their size differs.
  void createBitmapContext();
  void clearBitmapContext();
  void fitTrack();
  void startPlayer(const std::filesystem::path& voice);
  void beginRedrawThread();
  void beginCapturePointThread();
  // A worker queue with its 20 ms timer running `tick`; `first` runs before the first tick.
  void startWorker(const char* name, std::function<void(DrawingBoard&)> first,
                   std::function<void(DrawingBoard&)> tick);
  // Stops the ticks; waits for a tick that runs unless called from one.
  void stopWorker();

  // Recording.
  void removeSelectionMarks();
  void removePlacedPhotos();
  ui::Point touchLocation(const ui::TouchSet& touches);
  bool inRange(ui::Point p) const;
  void endStroke(const ui::TouchSet& touches);
  void scheduleAddPoint();
  void addDrawNode(ui::Point location);
  void addTimeNode();
  void detectionVoice();

  // Replay thread.
  void scheduleRedraw();
  Step handleNode(const std::shared_ptr<SVBaseNode>& node);
  void handleStroke(const SVBaseNode& node, int mode);
  Step handleTimeStamp(const SVTimeStampNode& node);
  void handlePhoto(const SVPhotoNode& node);
  void handleClear();
  void endTest();
  void finishReplay();
  void showStrokeBitmap();
  void showPhotoBitmap();
  // Shows the layer's drawing in its view on the main queue.
  void showLayer(BoardLayers::Layer layer);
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
  std::atomic<int> drawType_{1};
  std::atomic<int> svColorIndex_{1};
  std::atomic<int> svPointWidthIndex_{0};
  std::atomic<bool> bPipMessage_{false};
  std::atomic<bool> bRecFlag_{false};
  std::atomic<bool> isStop_{false};
  std::atomic<std::int64_t> rectTime_{0};
  std::atomic<float> mp3Volume_{1.0F};

  mutable std::mutex delegateMutex_;  // guards drawDelegate_
  std::weak_ptr<SVDrawDelegate> drawDelegate_;
  mutable std::mutex playerMutex_;  // guards mp3Player_
  std::shared_ptr<audio::AudioPlayer> mp3Player_;
  mutable std::mutex threadMutex_;  // guards workerQueue_ and myTimer_
  std::shared_ptr<rt::Queue> workerQueue_;
  std::shared_ptr<rt::Timer> myTimer_;

  // The two bitmaps and the drawing lock.
  BoardLayers layers_;
  std::atomic<bool> strokesPending_{false};
  std::atomic<bool> photosPending_{false};

  // Replay state: set up by drawFromFile on the main thread while no replay
  // thread runs, then used by the replay thread only.
  TrackNodeQueue nodes_;
  bool isReadMore_ = false;
  bool snapshotDeferred_ = false;  // segments drawn during a catch-up, shown at its end
  ReplayStroke replayStroke_;
  TrackFileHead drawTrackHead_;
  float ratio_ = 1;
  float adjustX_ = 0;
  float adjustY_ = 0;
  std::filesystem::path trackFolder_;

  // Recording: main thread, but for what TrackRecording guards itself.
  std::unique_ptr<TrackRecording> recording_;
  StrokeCapture stroke_;  // the recorded stroke, shared by touches and capture ticks
  std::vector<std::shared_ptr<ui::View>> backgroundImageArr_;
  std::shared_ptr<RecordVoicePanel> viewVoice_;
};
