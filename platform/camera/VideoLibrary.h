#pragma once

// VideoLibrary: the stand-in of the phone's video picker (camera or saved
// album, movies only) and of its export session that converts a chosen video.
//   - Videos are MPEG-4 files: an "ftyp" box, a "moov" box whose movie header
//     gives the length and whose one track header gives the picture size, and
//     an "mdat" box of frame bytes (1 KiB per second). writeVideo() makes one,
//     readVideo() reads length and size back; no frame is ever decoded.
//   - Picking: pickVideo() stands for the picker the user answers. What the
//     user picks is scripted (scriptPick with a video file, or scriptCancel);
//     unscripted, the user picks the sample video a new phone holds
//     (kSampleSeconds long, 640 x 480, written under <home>/Media/DCIM). The
//     camera source is refused (no answer, false returned) while the camera is
//     set unavailable. The answer comes on the main queue.
//   - Exporting: exportVideo() writes the part [start, end) of a video, cut to
//     its length, at 640 x 480 as MPEG-4 to the output path, on a worker
//     thread, and answers on the main queue (ok, or the failure); a test can
//     make the next exports fail.
//   - stillImage(): the frame at a time, at the video's size: the one scene the
//     stand-in camera films (sky, sun, field), stamped with the time.
// Process-wide (shared()), reset between tests; thread-safe.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/runtime/core/Status.h"

namespace ui {
class Image;
}

namespace camera {

struct VideoAsset {
  std::filesystem::path path;
  double durationSeconds = 0;
  int width = 0;
  int height = 0;
};

class VideoLibrary {
 public:
  enum Source : int { kCamera = 0, kSavedPhotosAlbum = 1 };
  using PickCompletion = std::function<void(const std::optional<VideoAsset>& picked)>;
  using ExportCompletion = std::function<void(const rt::Status& status)>;

  static constexpr double kSampleSeconds = 8;
  static constexpr int kExportWidth = 640;
  static constexpr int kExportHeight = 480;
  static constexpr int kBytesPerSecond = 1024;

  static VideoLibrary& shared();

  bool isCameraAvailable() const;
  void setCameraAvailable(bool available);

  void scriptPick(std::filesystem::path video);
  void scriptCancel();
  // False (and no answer) when the source cannot be shown.
  bool pickVideo(Source source, PickCompletion completion);
  int pickerShownCount() const;

  void exportVideo(const VideoAsset& video, std::filesystem::path output, double startSeconds, double endSeconds,
                   ExportCompletion completion);
  void setExportFails(bool fails);

  std::shared_ptr<ui::Image> stillImage(const VideoAsset& video, double atSeconds) const;

  static rt::Status writeVideo(const std::filesystem::path& path, double seconds, int width, int height);
  static std::optional<VideoAsset> readVideo(const std::filesystem::path& path);

  void reset();

 private:
  std::filesystem::path sampleVideo() const;

  mutable std::mutex mutex_;  // guards everything below
  bool cameraAvailable_ = true;
  bool exportFails_ = false;
  int shown_ = 0;
  enum class Script { None, Pick, Cancel };
  Script script_ = Script::None;
  std::filesystem::path nextPick_;
};

}  // namespace camera
