/*
 * Writes and reads minimal MPEG-4 files byte by byte, and builds a scripted picker, an export and
 * a drawn still image around them. writeVideo nests length-prefixed boxes and readVideo walks the
 * same nesting, so the field offsets of the two must stay in step. Picking does its file work on
 * the calling thread under mutex_, while exporting runs on a global queue without the lock; both
 * post their answers to the main queue. The still is drawn from the asset's size and the time
 * alone, without opening the file.
 */
#include "platform/camera/VideoLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"

namespace camera {

namespace {

// Units per second in the movie header: a length of 8 seconds is stored as 4800.
constexpr uint32_t kVideoTimescale = 600;
constexpr const char* kVideoErrorDomain = "VideoLibrary";

struct VideoLibrarySlot {
  VideoLibrary library;
};

struct VideoLibraryHook {
  rt::ResetHook hook{[] { rt::untilExit<VideoLibrarySlot>().library.reset(); }};
};

// Most significant byte first, as MPEG-4 requires: 1024 becomes 00 00 04 00.
void putVideoU32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void putVideoU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xff));
}

// The size field counts its own four bytes and the four of the type, hence the 8. The 100-byte
// movie header payload makes a box of size 108. `type` must have at least four characters.
std::string videoBox(const char* type, const std::string& payload) {
  std::string box;
  putVideoU32(box, static_cast<uint32_t>(payload.size() + 8));
  box.append(type, 4);
  return box + payload;
}

// The unity matrix of movie and track headers.
void putVideoMatrix(std::string& out) {
  // The first two diagonal entries are 1.0 in 16.16 fixed point; the last is 1.0 in 2.30, the
  // format MPEG-4 uses for that column.
  const uint32_t matrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
  for (uint32_t value : matrix) putVideoU32(out, value);
}

// Does no bounds check: the caller makes sure that four bytes exist from `at` on. The cast to
// unsigned char keeps bytes of 0x80 and above from being sign-extended over the higher bits.
uint32_t readVideoU32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The payload of the first box of `type` among the boxes of [begin, end).
std::optional<std::pair<size_t, size_t>> findVideoBox(const std::string& bytes, size_t begin, size_t end,
                                                      const char* type) {
  // Looks at sibling boxes and does not descend, so a nested box is found by passing its parent's
  // payload range as the bounds.
  size_t at = begin;
  while (at + 8 <= end) {
    const uint32_t size = readVideoU32(bytes, at);
    // A size under 8 cannot cover the header, and a size of 0 would keep the loop in place for
    // ever. A box reaching past `end` also stops the search, so the returned range lies within the
    // given bounds.
    if (size < 8 || at + size > end) return std::nullopt;
    if (bytes.compare(at + 4, 4, type) == 0) return std::make_pair(at + 8, at + size);
    at += size;
  }
  return std::nullopt;
}

}  // namespace

VideoLibrary& VideoLibrary::shared() {
  rt::untilExit<VideoLibraryHook>().hook.arm();
  return rt::untilExit<VideoLibrarySlot>().library;
}

// Files on disk stay, so a sample video written earlier is found and reused by the next unscripted
// pick.
void VideoLibrary::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  cameraAvailable_ = true;
  exportFails_ = false;
  shown_ = 0;
  script_ = Script::None;
  nextPick_.clear();
}

bool VideoLibrary::isCameraAvailable() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return cameraAvailable_;
}

void VideoLibrary::setCameraAvailable(bool available) {
  std::lock_guard<std::mutex> guard(mutex_);
  cameraAvailable_ = available;
}

void VideoLibrary::scriptPick(std::filesystem::path video) {
  std::lock_guard<std::mutex> guard(mutex_);
  script_ = Script::Pick;
  nextPick_ = std::move(video);
}

void VideoLibrary::scriptCancel() {
  std::lock_guard<std::mutex> guard(mutex_);
  script_ = Script::Cancel;
  nextPick_.clear();
}

int VideoLibrary::pickerShownCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return shown_;
}

void VideoLibrary::setExportFails(bool fails) {
  std::lock_guard<std::mutex> guard(mutex_);
  exportFails_ = fails;
}

std::filesystem::path VideoLibrary::sampleVideo() const {
  return rt::Home::shared().root() / "Media" / "DCIM" / "VID_0001.mp4";
}

// The source matters for the refusal alone; after that the camera and the saved album give the
// same pick.
bool VideoLibrary::pickVideo(Source source, PickCompletion completion) {
  std::optional<VideoAsset> picked;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Comes before the count and the script are touched, so a refused call leaves the scripted
    // choice for the next one.
    if (source == kCamera && !cameraAvailable_) return false;
    ++shown_;
    if (script_ == Script::Pick) {
      // A file that cannot be read as a video gives an empty result, which the completion cannot
      // tell from a cancel.
      picked = readVideo(nextPick_);
    } else if (script_ == Script::None) {
      const auto sample = sampleVideo();
      // The write outcome is dropped because a missing sample makes the read below return nothing.
      if (!std::filesystem::exists(sample)) (void)writeVideo(sample, kSampleSeconds, kExportWidth, kExportHeight);
      picked = readVideo(sample);
    }
    script_ = Script::None;
    nextPick_.clear();
  }
  if (completion) rt::mainQueue()->async([completion, picked] { completion(picked); });
  return true;
}

// Reads the failure flag at the call, so changing it afterwards does not affect an export already
// queued. The queued work holds copies of its arguments and uses static methods, so it needs
// neither `this` nor the mutex.
void VideoLibrary::exportVideo(const VideoAsset& video, std::filesystem::path output, double startSeconds,
                               double endSeconds, ExportCompletion completion) {
  bool fails = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    fails = exportFails_;
  }
  rt::globalQueue()->async([video, output = std::move(output), startSeconds, endSeconds, fails, completion] {
    rt::Status status;
    if (fails) {
      status = rt::Status::Error(kVideoErrorDomain, 1, "The export failed");
    } else {
      // The length is read afresh from the file; the duration carried in `video` is not used.
      const auto source = readVideo(video.path);
      if (!source) {
        status = rt::Status::Error(kVideoErrorDomain, 2, "No video at " + video.path.string());
      } else {
        // For an 8 second source, a range of 5 to 20 ends at 8 and writes 3 seconds. A start past
        // the end gives 0, a video without frame bytes.
        const double end = std::min(endSeconds, source->durationSeconds);
        status = writeVideo(output, std::max(0.0, end - startSeconds), kExportWidth, kExportHeight);
      }
    }
    if (completion) rt::mainQueue()->async([completion, status] { completion(status); });
  });
}

std::shared_ptr<ui::Image> VideoLibrary::stillImage(const VideoAsset& video, double atSeconds) const {
  // The stand-in camera films one scene: a sky, a sun that moves with the
  // time and a field, stamped with the time, so a still shows which moment.
  const double width = video.width > 0 ? video.width : kExportWidth;
  const double height = video.height > 0 ? video.height : kExportHeight;
  ui::GraphicsContext context({width, height}, 1, true);
  context.setFillColor(ui::Color::rgb255(150, 200, 235));
  context.beginPath();
  context.addRect({0, 0, width, height});
  context.fillPath();
  const double sun = height / 5;
  context.setFillColor(ui::Color::rgb255(250, 205, 70));
  context.beginPath();
  // The left edge moves from 0.2 of the width towards 0.8 and starts again every 10 seconds; at 5
  // seconds on a 640 wide picture it is at 320.
  context.addEllipseInRect({width * (0.2 + 0.06 * std::fmod(atSeconds, 10)), height / 8, sun, sun});
  context.fillPath();
  context.setFillColor(ui::Color::rgb255(90, 140, 110));
  context.beginPath();
  context.addRect({0, height * 0.62, width, height * 0.38});
  context.fillPath();
  // Times below zero are stamped 00:00, and fractions are cut: 75.9 gives 01:15.
  const int whole = static_cast<int>(std::max(0.0, atSeconds));
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d", whole / 60, whole % 60);
  context.drawText(stamp, ui::Point{width * 0.05, height * 0.82}, ui::Font::boldSystemFont(height / 12),
                   ui::Color::rgb255(255, 255, 255));
  return context.makeImage();
}

// Builds the file in memory and writes it in one go. The header fields go out in the fixed order
// of version 0 boxes, so adding, dropping or resizing one shifts the offsets readVideo relies on.
rt::Status VideoLibrary::writeVideo(const std::filesystem::path& path, double seconds, int width, int height) {
  const auto duration = static_cast<uint32_t>(std::lround(seconds * kVideoTimescale));
  std::string ftyp;
  ftyp.append("mp42", 4);
  putVideoU32(ftyp, 0);
  ftyp.append("mp42isom", 8);

  std::string mvhd;
  putVideoU32(mvhd, 0);  // version and flags
  putVideoU32(mvhd, 0);
  putVideoU32(mvhd, 0);
  putVideoU32(mvhd, kVideoTimescale);
  putVideoU32(mvhd, duration);
  putVideoU32(mvhd, 0x00010000);  // rate 1.0
  putVideoU16(mvhd, 0x0100);      // volume 1.0
  mvhd.append(10, '\0');
  putVideoMatrix(mvhd);
  mvhd.append(24, '\0');
  putVideoU32(mvhd, 2);  // next track id

  std::string tkhd;
  putVideoU32(tkhd, 7);  // version 0, enabled in movie and preview
  putVideoU32(tkhd, 0);
  putVideoU32(tkhd, 0);
  putVideoU32(tkhd, 1);  // track id
  putVideoU32(tkhd, 0);
  putVideoU32(tkhd, duration);
  tkhd.append(8, '\0');
  putVideoU16(tkhd, 0);  // layer
  putVideoU16(tkhd, 0);  // alternate group
  putVideoU16(tkhd, 0);  // volume: a video track
  putVideoU16(tkhd, 0);
  putVideoMatrix(tkhd);
  // Sizes are 16.16 fixed point, so 640 is stored as 0x02800000. Width starts at payload byte 76
  // and height at 80, ending the payload at 84.
  putVideoU32(tkhd, static_cast<uint32_t>(width) << 16);
  putVideoU32(tkhd, static_cast<uint32_t>(height) << 16);

  // Rounded up to whole bytes: 2.5 seconds give 2560. The bytes are a repeatable filler pattern,
  // so equal lengths give equal data.
  std::string frames(static_cast<size_t>(std::ceil(seconds * kBytesPerSecond)), '\0');
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<char>((i * 31 + 7) & 0xff);

  const std::string file = videoBox("ftyp", ftyp) + videoBox("moov", videoBox("mvhd", mvhd) +
                                                                         videoBox("trak", videoBox("tkhd", tkhd))) +
                           videoBox("mdat", frames);
  if (!rt::Files::createDirectories(path.parent_path()).ok() || !rt::Files::writeAtomically(path, file).ok()) {
    return rt::Status::Error(kVideoErrorDomain, 3, "Cannot write " + path.string());
  }
  return {};
}

std::optional<VideoAsset> VideoLibrary::readVideo(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto moov = findVideoBox(bytes, 0, bytes.size(), "moov");
  if (!moov) return std::nullopt;
  const auto mvhd = findVideoBox(bytes, moov->first, moov->second, "mvhd");
  const auto trak = findVideoBox(bytes, moov->first, moov->second, "trak");
  // Twenty bytes reach the end of the duration field, the last one read from this header; the 84
  // below does the same for the track height.
  if (!mvhd || !trak || mvhd->second - mvhd->first < 20) return std::nullopt;
  const auto tkhd = findVideoBox(bytes, trak->first, trak->second, "tkhd");
  if (!tkhd || tkhd->second - tkhd->first < 84) return std::nullopt;
  // Version, flags and two four-byte times come first, which puts the timescale at 12 and the
  // duration at 16. Zero is turned away because it divides the duration below: 4800 / 600 gives 8
  // seconds.
  const uint32_t timescale = readVideoU32(bytes, mvhd->first + 12);
  if (timescale == 0) return std::nullopt;
  VideoAsset video;
  video.path = path;
  video.durationSeconds = static_cast<double>(readVideoU32(bytes, mvhd->first + 16)) / timescale;
  video.width = static_cast<int>(readVideoU32(bytes, tkhd->first + 76) >> 16);
  video.height = static_cast<int>(readVideoU32(bytes, tkhd->first + 80) >> 16);
  return video;
}

}  // namespace camera
