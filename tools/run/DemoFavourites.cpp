/*
 * Draws pictures and pen recordings in code, writes them into the signed-in user's folder and adds
 * a row for each to the favourites store. A picture goes from canvas to JPEG file to row; a
 * recording goes from corner points to sampled strokes, to an encoded track, to a zip package, to
 * a row. The file is written before its row, and a mark file comes last, so a run that stops
 * halfway is not taken for a finished one. A watcher object ties this to the sign-in notification.
 */
#include "tools/run/DemoFavourites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <vector>

#include "app/events/SVNotifacationCerter.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/ZipWriter.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"

namespace run {
namespace {

namespace fs = std::filesystem;

struct PictureScene {
  const char* file;
  const char* caption;
  ui::Color sky;
  ui::Color ground;
};

// The array is sized by kPictures and fillOnce loops to the same constant, so a new scene needs
// the constant raised too.
const PictureScene kPictureScenes[DemoFavourites::kPictures] = {
    {"flag.jpg", "升旗仪式", ui::Color::rgb255(170, 210, 250), ui::Color::rgb255(200, 80, 60)},
    {"flowers.jpg", "校园的花", ui::Color::rgb255(235, 245, 220), ui::Color::rgb255(90, 160, 90)},
    {"library.jpg", "图书角", ui::Color::rgb255(250, 240, 215), ui::Color::rgb255(150, 100, 60)},
};

// A scene of sky, ground and a round sign with the caption, as JPEG bytes.
rt::Result<std::string> drawPicture(const PictureScene& scene, int index) {
  const double width = 640, height = 480;
  ui::GraphicsContext context({width, height}, 1, true);
  context.setFillColor(scene.sky);
  context.fillRect({0, 0, width, height});
  context.setFillColor(scene.ground);
  context.fillRect({0, 330, width, 150});
  context.setFillColor(ui::Color::rgb255(255, 255, 255));
  // The sign moves 40 pixels right per picture so the scenes differ in layout. At index 2 it spans
  // 260 to 500, still inside the 640 pixel width; the caption moves along with it.
  context.fillEllipseInRect({180.0 + 40 * index, 90, 240, 200});
  context.drawText(scene.caption, ui::Point{220.0 + 40 * index, 160}, ui::Font::boldSystemFont(40),
                   ui::Color::rgb255(40, 40, 40));
  auto image = context.makeImage();
  if (!image) return rt::Status::Error("DemoFavourites", 2, "cannot draw a demo picture");
  return image->jpegData(0.85);
}

using Stroke = std::vector<SVDrawNode::Location>;

// The line through the corners, sampled about every `step` pixels.
Stroke walk(const std::vector<SVDrawNode::Location>& corners, float step) {
  Stroke points;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const auto [x0, y0] = corners[i];
    const auto [x1, y1] = corners[i + 1];
    // A 320 pixel side with step 8 gives 40 steps. The minimum of 1 keeps the division below valid
    // and the corner present when two corners lie closer together than one step.
    const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / step));
    // Stops before the segment's end, since the next segment starts at that same corner; otherwise
    // corners would be sampled twice and the pen would pause there.
    for (int s = 0; s < steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t});
    }
  }
  // The last corner starts no segment, so it is added here. This needs at least one corner: back()
  // on an empty list is undefined.
  points.push_back(corners.back());
  return points;
}

Stroke circle(float cx, float cy, float radius, int points) {
  std::vector<SVDrawNode::Location> corners;
  // Runs to `points` inclusive so that the last sample returns to the first and closes the ring:
  // 36 points give 37 samples, 10 degrees apart.
  for (int i = 0; i <= points; ++i) {
    const double angle = 2 * std::numbers::pi * i / points;
    corners.push_back({cx + radius * static_cast<float>(std::cos(angle)),
                       cy + radius * static_cast<float>(std::sin(angle))});
  }
  return corners;
}

struct DrawnStroke {
  Stroke points;
  int color;
  float width;
};

struct Recording {
  const char* file;
  const char* title;
  std::vector<DrawnStroke> strokes;
};

// Pen colours of the board. A track keeps two bits of a pen's colour (black,
// red, blue or white), and the board's paper is white, so the drawings take
// the three that show on it.
constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kBlue = 2;

// Two drawings on the board's 640 x 912 pixels: a house under its roof with a
// door, and a sun with its rays.
std::vector<Recording> recordings() {
  std::vector<Recording> made;
  made.push_back({"house.svpk",
                  "画画：小房子",
                  {{walk({{160, 500}, {480, 500}, {480, 760}, {160, 760}, {160, 500}}, 8), kRed, 2},
                   {walk({{130, 510}, {320, 330}, {510, 510}}, 8), kBlue, 2},
                   {walk({{280, 760}, {280, 640}, {360, 640}, {360, 760}}, 8), kBlack, 1}}});
  std::vector<DrawnStroke> sun{{circle(320, 400, 110, 36), kRed, 3}};
  // Eight rays 45 degrees apart, reaching from 140 to 200 pixels from the centre, which leaves a
  // gap of 30 around the disc of radius 110. Each is a stroke of its own, so the pen lifts between
  // them.
  for (int ray = 0; ray < 8; ++ray) {
    const double angle = 2 * std::numbers::pi * ray / 8;
    const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
    sun.push_back(
        {walk({{320 + 140 * c, 400 + 140 * s}, {320 + 200 * c, 400 + 200 * s}}, 8), kRed, 2});
  }
  made.push_back({"sun.svpk", "画画：太阳", std::move(sun)});
  return made;
}

// The track file of the drawing: one pen sample per 20 ms tick, a few blank
// ticks between strokes; answers its length in milliseconds too.
std::pair<std::string, std::int64_t> encodeTrack(const Recording& recording) {
  std::string nodes;
  std::int64_t ticks = 0;
  for (const auto& stroke : recording.strokes) {
    for (const auto& point : stroke.points) {
      SVDrawNode pen;
      pen.setColor(static_cast<std::uint8_t>(stroke.color));
      pen.setWidth(stroke.width);
      pen.setLocation(point);
      nodes += TrackFileOperation::encodeNode(pen);
      ++ticks;
    }
    // Ten blank nodes make a 200 ms pause with the pen up. They follow the last stroke as well and
    // count as ticks, so the length covers them.
    for (int i = 0; i < 10; ++i, ++ticks) nodes += TrackFileOperation::encodeNode(SVBlankNode());
  }
  // The house has 145 + 65 + 41 pen samples and 3 * 10 blanks: 281 ticks, or 5620 ms. The head
  // states this length, which is why the nodes are encoded first and the head is put in front
  // afterwards.
  const std::int64_t length = ticks * 20;
  return {TrackFileOperation::encodeHead({"2026-12-01 09:30:00", length, 640, 912}) + nodes,
          length};
}

rt::Status writeFile(const fs::path& path, const std::string& bytes) {
  if (!rt::Files::writeAtomically(path, bytes).ok())
    return rt::Status::Error("DemoFavourites", 3, "cannot write " + path.string());
  return rt::Status();
}

// The package as the replay view unpacks it: "track/Track.svdt" in a zip.
rt::Status writePackage(const fs::path& package, const std::string& track) {
  // A folder beside the package, such as staged-house for house.svpk, named after the package so
  // that two recordings do not share one.
  const fs::path staged = package.parent_path() / ("staged-" + package.stem().string());
  if (const rt::Status made = rt::Files::createDirectories(staged / "track"); !made.ok())
    return rt::Status::Error("DemoFavourites", 4,
                             "cannot make " + staged.string() + ": " +
                                 std::generic_category().message(made.code()));
  rt::Status status = writeFile(staged / "track" / "Track.svdt", track);
  if (status.ok()) {
    ZipWriter zip;
    status = zip.create(package.string());
    if (status.ok())
      status = zip.addFile((staged / "track" / "Track.svdt").string(), "track/Track.svdt");
    // Closed only when the entry went in; an earlier failure keeps its own status and skips the
    // remaining steps.
    if (status.ok()) status = zip.close();
  }
  // Runs after success and failure alike. The error code is ignored so that a failed clean-up does
  // not replace the packaging result.
  std::error_code ec;
  fs::remove_all(staged, ec);
  return status;
}

// For a recording the length in seconds goes into fileSize; pictures pass 0. The insert's outcome
// is judged by reading the row back by its path.
rt::Status store(int contentType, const std::string& path, const std::string& name, int seconds) {
  auto row = std::make_shared<Favorite>();
  row->contentType = contentType;
  row->filePath = path;
  row->fileName = name;
  row->fileSize = seconds;
  SVSqliteMgr::sharedInstance()->addTableObject(row);
  auto stored = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(path);
  if (!stored || stored->empty())
    return rt::Status::Error("DemoFavourites", 5, "the store refused " + path);
  return rt::Status();
}

}  // namespace

rt::Status DemoFavourites::fillOnce() {
  const auto userId = UserSession::currentUserId();
  if (!userId) return rt::Status::Error("DemoFavourites", 1, "nobody is signed in");
  const std::string userFolder = *userId + ".db";
  const fs::path documents = rt::Home::shared().documents();
  const fs::path mark = documents / userFolder / kGivenMark;
  std::error_code ec;
  // With the error code form a failed check does not throw; it counts as no mark, and filling goes
  // ahead.
  if (fs::exists(mark, ec)) return rt::Status();
  // Relative to Documents: the rows keep this form, while the file writes below put the documents
  // folder in front.
  const std::string relative = userFolder + "/" + kFolder + "/";
  if (!rt::Files::createDirectories(documents / relative).ok())
    return rt::Status::Error("DemoFavourites", 4, "cannot make " + (documents / relative).string());

  // Stored as the picture screens store theirs: a path under Documents.
  for (int i = 0; i < kPictures; ++i) {
    auto bytes = drawPicture(kPictureScenes[i], i);
    if (!bytes.ok()) return bytes.status();
    const std::string path = relative + kPictureScenes[i].file;
    if (auto written = writeFile(documents / path, *bytes); !written.ok()) return written;
    if (auto stored = store(me::FavouritesManager::kPicture, path, "", 0); !stored.ok())
      return stored;
  }
  // Stored as the replay view stores its own: the title and the length in seconds.
  for (const auto& recording : recordings()) {
    const auto [track, lengthMs] = encodeTrack(recording);
    const std::string path = relative + recording.file;
    if (auto written = writePackage(documents / path, track); !written.ok()) return written;
    // Rounds up to whole seconds, so 5620 ms is stored as 6 and a short recording never shows as
    // 0.
    const int seconds = static_cast<int>((lengthMs + 999) / 1000);
    if (auto stored = store(me::FavouritesManager::kRecording, path, recording.title, seconds);
        !stored.ok())
      return stored;
  }
  // Written last: every earlier return leaves no mark, so the next sign-in tries again.
  return writeFile(mark, "");
}

// The caller must keep the returned pointer, because the notification centre gets only a weak
// callback and the destructor ends the watching. Observing starts before the check for a present
// user, and a user caught by both is filled once thanks to the mark.
std::shared_ptr<DemoFavourites> DemoFavourites::watchSignIns() {
  auto watcher = std::make_shared<DemoFavourites>();
  auto fill = [] {
    if (auto filled = fillOnce(); !filled.ok())
      rt::Log::warn("demo favourites: {}", filled.message());
  };
  rt::NotificationCenter::defaultCenter().addObserver(
      watcher.get(), SVNotifacationCerter::kUserLogin, nullptr,
      rt::weakCallback(watcher, [fill](DemoFavourites&, const rt::Notification&) { fill(); }));
  if (UserSession::current()) fill();
  return watcher;
}

// The centre knows the observer by its raw address, so it must be removed before that address can
// be reused.
DemoFavourites::~DemoFavourites() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

}  // namespace run
