/*
 * Finds, shows and stores picture files for image views. Both setters try the file on disk first
 * and go to the slow source, an HTTP request or the map engine, only when the file is absent or
 * doesn't decode. What comes back is shown and then written to the same path, so the next call
 * finds it. An empty path for a map picture means there is no place to store it, and it is then
 * shown without being kept.
 */
#include "location/MapImageCache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/files/SafePathName.h"
#include "foundation/session/CurrentUser.h"

#include "location/SVUserInfoSingenton.h"
#include "location/engine/SVCommontMapManager.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

constexpr int kHttpOk = 200;

}  // namespace

std::filesystem::path MapImageCache::folder() { return rt::Home::shared().documents() / "MapImage"; }

std::filesystem::path MapImageCache::accountFolder() {
  const auto me = CurrentUser::currentUserId();
  // The id becomes part of a folder name, so one that is not a safe path segment is treated as if
  // nobody were signed in.
  if (!me || !SafePathName::isSafeSegment(*me)) return {};
  return rt::Home::shared().documents() / ("User" + *me) / "MapImage";
}

// messageId is checked together with its extension, in the form it takes on disk.
std::filesystem::path MapImageCache::mapPicturePath(const std::string& senderId, const std::string& messageId) {
  // Both come from the peer: a name that would leave the folder names no file.
  if (!SafePathName::isSafeSegment(senderId) || !SafePathName::isSafeSegment(messageId + ".png")) return {};
  const auto account = accountFolder();
  if (account.empty()) return {};
  return account / senderId / (messageId + ".png");
}

std::string MapImageCache::relativeMapPicturePath(const std::string& senderId, const std::string& messageId) {
  const auto path = mapPicturePath(senderId, messageId);
  if (path.empty()) return {};
  // For user 7, sender 12 and message 34 this gives User7/MapImage/12/34.png, with forward
  // slashes; the file itself need not exist.
  return path.lexically_relative(rt::Home::shared().documents()).generic_string();
}

void MapImageCache::prune(std::size_t keep) {
  const auto account = accountFolder();
  std::error_code ec;
  if (account.empty() || !std::filesystem::is_directory(account, ec)) return;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> pictures;
  // The error_code overloads don't throw; a folder that can't be read ends the walk, and the
  // pictures found so far are still pruned.
  for (auto it = std::filesystem::recursive_directory_iterator(account, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
    // If the time can't be read, it is the smallest value there is, which sorts the picture among
    // the oldest.
    pictures.emplace_back(it->last_write_time(ec), it->path());
  }
  if (pictures.size() <= keep) return;
  // Newest first, so with keep 300 and 302 pictures the entries at 300 and 301, the two oldest,
  // are removed.
  std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = keep; i < pictures.size(); ++i) {
    std::filesystem::remove(pictures[i].second, ec);
    // A sender folder left empty goes too.
    const auto sender = pictures[i].second.parent_path();
    if (sender != account && std::filesystem::is_empty(sender, ec)) std::filesystem::remove(sender, ec);
  }
}

std::filesystem::path MapImageCache::fetchedPicturePath(const std::string& url) {
  // Hashing gives a name of fixed length without separators, whatever the URL contains.
  return folder() / (rt::md5Hex(url, true) + ".png");
}

void MapImageCache::setImageWithPath(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                     const std::shared_ptr<ui::Image>& hold, std::function<void(bool kept)> fetched) {
  if (!view) return;
  view->setImage(hold);
  if (url.empty()) return;
  const auto path = fetchedPicturePath(url);
  // A file that doesn't decode falls through to the fetch, which can overwrite it. When the file
  // is shown, fetched is not called.
  if (rt::Files::exists(path)) {
    auto kept = ui::Image::imageWithContentsOfFile(path.string());
    if (kept.ok()) {
      view->setImage(*kept);
      return;
    }
  }
  if (!url.starts_with("http")) return;
  (void)rt::Files::createDirectories(folder());
  auto request = net::HttpRequest::requestWithURL(url);
  // The request keeps the view until it answers, as a fetch for a view gone
  // still fills the cache.
  request->setCompletionBlock([view, path, fetched](net::HttpRequest& reply) {
    // Stays false for a wrong status, a body that is no picture or a failed write; a failed write
    // still leaves the picture on screen.
    bool kept = false;
    if (reply.responseStatusCode() == kHttpOk) {
      auto picture = ui::Image::imageWithData(reply.responseData());
      if (picture.ok()) {
        view->setImage(*picture);
        auto written = rt::Files::writeCacheFile(path, reply.responseData());
        kept = written.ok();
        if (!kept) rt::Log::warn("a fetched picture was not kept: {}", written.toString());
      }
    }
    if (fetched) fetched(kept);
  });
  request->setFailedBlock([fetched](net::HttpRequest&) {
    if (fetched) fetched(false);
  });
  request->startAsynchronous();
}

void MapImageCache::setMapIMageWithInfo(const std::shared_ptr<ui::ImageView>& view, const rt::Json& info,
                                        const std::shared_ptr<ui::Image>& hold, std::function<void()> drawn) {
  if (!view) return;
  const std::string userId = rt::stringValue(rt::valueForKey(info, "userId"));
  // Worked out now and carried along, so an account switch during rendering can't move the picture
  // to another account's folder.
  const auto path = mapPicturePath(userId, rt::stringValue(rt::valueForKey(info, "messageId")));
  if (!path.empty() && rt::Files::exists(path)) {
    auto kept = ui::Image::imageWithContentsOfFile(path.string());
    if (kept.ok()) {
      view->setImage(*kept);
      return;
    }
  }
  view->setImage(hold);
  auto engine = SVUserInfoSingenton::shareUserInfo()->mapManager();
  if (!engine) return;
  if (!path.empty()) (void)rt::Files::createDirectories(path.parent_path());
  const double latitude = rt::doubleValue(rt::valueForKey(info, "latitude"));
  const double longitude = rt::doubleValue(rt::valueForKey(info, "longitude"));
  // The engine may hold its caller while an earlier picture is taken.
  rt::globalQueue()->async([engine, view, path, latitude, longitude, userId, drawn = std::move(drawn)] {
    engine->regionForLatitude(latitude, longitude, userId, [view, path, drawn](const std::shared_ptr<ui::Image>& image) {
      if (image) {
        view->setImage(image);
        if (!path.empty()) {
          auto png = image->pngData();
          if (!png.ok() || !rt::Files::writeCacheFile(path, *png).ok())
            rt::Log::warn("a map picture was not kept: {}", path.string());
          else
            prune();
        }
      }
      // Runs also when the engine gave no image or the file could not be written.
      if (drawn) drawn();
    });
  });
}
