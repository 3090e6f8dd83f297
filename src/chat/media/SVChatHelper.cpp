/*
 * Names, writes and converts the chat's media files and formats its labels. New files get their
 * names from one generator, which reserves each name under a lock because the file itself is
 * written later by someone else. The confirm functions copy a picked file to such a name where
 * needed and cut the result down to a path relative to Documents; for pictures they also write the
 * rounded thumbnail, whose name follows from the big picture's. The time and size functions are
 * plain calculations that share no state.
 */
#include "chat/media/SVChatHelper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "foundation/files/PrivateFiles.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kChatHelperDocuments = "Documents/";
constexpr const char* kChatHelperTmp = "tmp/";

bool chatHelperEndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string matches at every position.
std::string chatHelperReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The calendar day of a time in the device zone, counted from 1970, so that
// "yesterday" holds across a month's or a year's end.
long long chatHelperLocalDay(double seconds) {
  // Adding the zone's offset before dividing makes the day change at local midnight. With an
  // offset of 28800, the time 57600 becomes 86400 and counts as day 1, though it is still day 0 in
  // UTC. floor keeps times before 1970 on the right day, where a plain cast would round towards
  // zero.
  const double local = seconds + rt::TimeZone::defaultTimeZone().offsetAt(rt::Date(seconds));
  return static_cast<long long>(std::floor(local / 86400.0));
}

// The time in the device zone, as the recent list and every other screen show it.
std::string chatHelperFormat(double seconds, const char* pattern) {
  return rt::DateFormatter(pattern).stringFromDate(rt::Date(seconds));
}

double chatHelperNow() {
  return std::chrono::duration<double>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

// A new name in the media folder: "<uid>--<local time to the second>", made
// unique within the process and against files already there.
std::string chatHelperNewPath(const std::string& suffix) {
  static std::mutex mutex;
  static std::set<std::string> handedOut;  // names made in the current second
  static std::string second;
  const auto folder = SVChatHelper::mediaFolder();
  const std::string stamp = CurrentUser::currentUserId().value_or("") + "--" +
                            chatHelperFormat(std::floor(chatHelperNow()), "yyyy-MM-dd-HH-mm-ss");
  std::lock_guard lock(mutex);
  // Names from another second carry a different stamp, so they can be forgotten and the set stays
  // small.
  if (stamp != second) {
    second = stamp;
    handedOut.clear();
  }
  for (int n = 1;; ++n) {
    const std::string name = (n == 1 ? stamp : stamp + "-" + std::to_string(n)) + suffix;
    // Both checks are needed: the set knows names handed out but not yet written, and the disk
    // knows files from earlier runs. The suffix is part of the name, so a picture and a drawing
    // package made in the same second both go without a number.
    if (handedOut.count(name) || rt::Files::exists(folder / name)) continue;
    handedOut.insert(name);
    return (folder / name).string();
  }
}

// The path below the Documents folder, for a path that holds "Documents/".
std::string chatHelperRelative(const std::string& path) {
  // "/a/Documents/mediaCache/x" gives "mediaCache/x"; a path without the marker comes back whole.
  const auto at = path.find(kChatHelperDocuments);
  return at == std::string::npos ? path : path.substr(at + std::string(kChatHelperDocuments).size());
}

bool chatHelperCopy(const std::string& from, const std::string& to) {
  // The whole file passes through memory. The atomic write means that a failed copy leaves no
  // half-written file under the new name.
  auto bytes = rt::Files::readAll(from);
  return bytes.ok() && rt::Files::writeAtomically(to, *bytes).ok();
}

}  // namespace

std::filesystem::path SVChatHelper::mediaFolder() {
  const auto folder = rt::Home::shared().documents() / kMediaFolder;
  // Runs on each call, so the folder is there before a name in it is handed out. A failure is not
  // reported here and shows only when a file is written.
  static_cast<void>(PrivateFiles::makeFolder(folder));  // the user's pictures and recordings
  return folder;
}

std::string SVChatHelper::getDocumentImageFilePath() { return chatHelperNewPath("_bigImage"); }
std::string SVChatHelper::getDocumentVideoFilePath() { return chatHelperNewPath(".svpk"); }
std::string SVChatHelper::getDocumentRecordFilePath() { return chatHelperNewPath(""); }

bool SVChatHelper::writeImage(const std::shared_ptr<ui::Image>& image, const std::string& path) {
  if (!image || path.empty()) return false;
  auto jpeg = ui::ImageCodec::encodeJpeg(*image, 0.0);
  if (!jpeg.ok() || jpeg->empty()) return false;
  return rt::Files::writeAtomically(path, *jpeg).ok();
}

std::shared_ptr<ui::Image> SVChatHelper::makeRoundedImage(const std::shared_ptr<ui::Image>& image, double radius) {
  if (!image) return nullptr;
  const int w = image->pixelWidth();
  const int h = image->pixelHeight();
  std::vector<std::uint32_t> pixels = image->argb32();
  // Premultiplied pixels: outside a corner's circle everything becomes 0.
  auto outside = [&](int x, int y) {
    // Finds the nearest corner centre on each axis; between the corners the pixel is its own
    // centre, so that axis adds no distance. With radius 5, pixel (0,0) is 4.5 from the centre
    // (5,5) on both axes, and 40.5 > 25 clears it. Pixel (1,1) gives 24.5 and stays.
    const double cx = x < radius ? radius : (x >= w - radius ? w - radius : x + 0.5);
    const double cy = y < radius ? radius : (y >= h - radius ? h - radius : y + 0.5);
    const double dx = x + 0.5 - cx;
    const double dy = y + 0.5 - cy;
    return dx * dx + dy * dy > radius * radius;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The cast comes before the multiplication, so the index is computed in size_t and not in
      // int.
      if (outside(x, y)) pixels[static_cast<std::size_t>(y) * w + x] = 0;
    }
  }
  return ui::Image::fromArgb32(w, h, std::move(pixels), 1);
}

std::shared_ptr<ui::Image> SVChatHelper::thumbnailOf(const ui::Image& image, double screenScale) {
  const double edge = kThumbnailEdge * screenScale;
  const double w = image.pixelWidth();
  const double h = image.pixelHeight();
  if (w <= 0 || h <= 0) return nullptr;
  // At screen scale 2 the edge is 200, so 400x300 becomes 200x150 and 300x400 becomes 150x200. A
  // picture smaller than the edge is enlarged: 50x50 becomes 200x200.
  const ui::Size size = h > w ? ui::Size{w * edge / h, edge} : ui::Size{edge, h * edge / w};
  // Rebuilt at scale 1 so that the size asked for below is in pixels, whatever scale the source
  // image carries.
  auto flat = ui::Image::fromArgb32(image.pixelWidth(), image.pixelHeight(), image.argb32(), 1);
  return flat->scaledToSize({std::round(size.width), std::round(size.height)});
}

bool SVChatHelper::storeSmallImageWithImage(const std::shared_ptr<ui::Image>& image, const std::string& path) {
  // Without "bigImage" in the path, the replacement below would give the picture's own path, and
  // the existence check would take the picture for its thumbnail.
  if (path.empty() || !chatHelperEndsWith(path, "bigImage")) return false;
  const std::string small = chatHelperReplaceAll(path, "bigImage", "smallImage");
  if (rt::Files::exists(small)) return true;  // an existing thumbnail is kept
  auto source = image ? image : ui::Image::named("chat_image_default.png");
  if (!source || source->pixelWidth() == 0) return false;
  auto thumbnail = thumbnailOf(*source, ui::Screen::mainScreen().scale());
  return thumbnail && writeImage(makeRoundedImage(thumbnail, kThumbnailRadius), small);
}

bool SVChatHelper::wtiteBingImage(const std::shared_ptr<ui::Image>& image, const std::string& path) {
  // False also means that a picture was already there, so it does not prove that the file is
  // missing.
  if (!chatHelperEndsWith(path, "bigImage") || rt::Files::exists(path)) return false;
  return writeImage(image, path);
}

std::optional<std::string> SVChatHelper::confirmImageFilepathWithPath(const std::string& path) {
  // Only a failed copy gives nothing. The thumbnail's result is ignored, and a copy that can't be
  // decoded gets the default picture's thumbnail.
  auto copyWithThumbnail = [](const std::string& from) -> std::optional<std::string> {
    const std::string copy = getDocumentImageFilePath();
    if (!chatHelperCopy(from, copy)) return std::nullopt;
    auto image = ui::Image::imageWithContentsOfFile(copy);
    (void)storeSmallImageWithImage(image.ok() ? *image : nullptr, copy);
    return chatHelperRelative(copy);
  };
  // Tested before "tmp/", so a path that holds both markers is handled as a file in Documents. One
  // already named as a big picture is used in place, without a copy.
  if (path.find(kChatHelperDocuments) != std::string::npos) {
    if (!rt::Files::exists(path)) return std::nullopt;
    if (!chatHelperEndsWith(path, "bigImage")) return copyWithThumbnail(path);
    auto image = ui::Image::imageWithContentsOfFile(path);
    (void)storeSmallImageWithImage(image.ok() ? *image : nullptr, path);
    return chatHelperRelative(path);
  }
  if (path.find(kChatHelperTmp) != std::string::npos) return copyWithThumbnail(path);
  // The path holds neither marker here, so it is taken as already relative to Documents.
  // "mediaCache/x_smallImage" turns into "mediaCache/x_bigImage" if that file exists; otherwise
  // the name is returned as it came.
  if (chatHelperEndsWith(path, "smallImage")) {
    const std::string big = chatHelperReplaceAll(path, "smallImage", "bigImage");
    if (rt::Files::exists(rt::Home::shared().documents() / big)) return big;
  }
  return path;
}

std::string SVChatHelper::confirmVideoFilepathWithPath(const std::string& path) {
  if (path.find(kChatHelperDocuments) != std::string::npos) return chatHelperRelative(path);
  if (path.find(kChatHelperTmp) != std::string::npos) {
    const std::string copy = getDocumentVideoFilePath();
    // A failed copy falls through and returns the tmp path unchanged, whereas the picture version
    // returns nothing.
    if (chatHelperCopy(path, copy)) return chatHelperRelative(copy);
  }
  return path;
}

std::string SVChatHelper::convertTimeToStr(int64_t seconds) {
  // 3725 gives "01:02:05". Two digits are a minimum, so 100 hours or more simply take more room.
  if (seconds >= 3600) return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
}

std::string SVChatHelper::getChatDate(double time) { return getChatDate(time, chatHelperNow()); }

std::string SVChatHelper::getChatDate(double time, double now) {
  const double t = std::floor(time);
  const double d = now - time;
  // Calendar days decide the label as well as elapsed time: a message from 23:50 read at 00:10 is
  // only 20 minutes old but one day back, so it gets the "yesterday" prefix. A time on a later day
  // gives a negative difference and ends up with the full date.
  const long long dayDifference = chatHelperLocalDay(std::floor(now)) - chatHelperLocalDay(t);
  const std::string clock = chatHelperFormat(t, "HH:mm");
  if (d < 86400 && dayDifference == 0) return clock;
  if (d < 172800 && dayDifference == 1) return "昨天" + clock;
  if (d < 259200 && dayDifference == 2) return "前天" + clock;
  return chatHelperFormat(t, "MM-dd HH:mm");
}

std::optional<std::array<std::string, 3>> SVChatHelper::getHostAndPortAndKeyWithString(const std::string& reference) {
  if (reference.empty() || reference.find('|') == std::string::npos) return std::nullopt;
  const auto colon = reference.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // Split at every ":", then the second part at every "|": exactly three parts.
  std::vector<std::string> colonParts;
  for (std::size_t start = 0;;) {
    const auto at = reference.find(':', start);
    // The piece is stored before the loop ends, so an empty tail still counts as a part.
    colonParts.push_back(reference.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  std::vector<std::string> parts{colonParts[0]};
  // The colon found above guarantees a second piece.
  const std::string& rest = colonParts[1];
  for (std::size_t start = 0;;) {
    const auto at = rest.find('|', start);
    parts.push_back(rest.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // "h:80|k" gives h, 80 and k. "h:80|a|b" makes four parts and "a|b:c" only two, so both are
  // refused. Empty parts pass.
  if (parts.size() != 3) return std::nullopt;
  return std::array<std::string, 3>{parts[0], parts[1], parts[2]};
}

std::shared_ptr<ui::Image> SVChatHelper::imageFitSize(const std::shared_ptr<ui::Image>& image, ui::Size box) {
  if (!image) return nullptr;
  const double w = image->pixelWidth();
  const double h = image->pixelHeight();
  if (h < box.height && w < box.width) return image;
  // The smaller ratio lets both sides fit: 400x200 in a 100x100 box gives 0.25 and so 100x50. The
  // test above leaves at least one side that reaches the box, so the factor never exceeds 1.
  const double f = std::min(box.width / w, box.height / h);
  auto flat = ui::Image::fromArgb32(image->pixelWidth(), image->pixelHeight(), image->argb32(), 1);
  // Rounding down keeps the result from passing the box by a pixel.
  return flat->scaledToSize({std::floor(w * f), std::floor(h * f)});
}
