/*
 * Stores picked pictures on disk and tracks which of them have a server address. ipArray and
 * thumbUrls grow together, so the same index means the same picture, while mapUrls is keyed by
 * local name and holds false until setNetUrl replaces it with a string. That change of type is the
 * pending mark, and countComplete has to move in step with it for isComplete to be right.
 */
#include "common/photo/SVDownImageModel.h"

#include <filesystem>

#include <fmt/format.h>

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "im/file/FileReference.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

std::string SVDownImageModel::getRoot() {
  const auto root = rt::Home::shared().documents() / "mediaCache";
  static_cast<void>(rt::Files::createDirectories(root));
  return root.string();
}

std::string SVDownImageModel::getUrl(const std::optional<std::string>& name) {
  return getRoot() + "/" + name.value_or("");
}

std::string SVDownImageModel::getThumbUrl(const std::optional<std::string>& name) {
  return getRoot() + "/" + name.value_or("") + ".thumb";
}

std::shared_ptr<SVDownImageModel> SVDownImageModel::ImageUploadWithData(const std::vector<std::string>& datas,
                                                                        const std::vector<std::string>& exts) {
  auto batch = std::make_shared<SVDownImageModel>();
  const double scale = ui::Screen::mainScreen().scale();
  for (std::size_t i = 0; i < datas.size() && i < exts.size(); ++i) {
    const std::string name = rt::uuidString() + "." + exts[i];
    if (exts[i].empty()) continue;
    // A failed write leaves before the three containers are touched, which keeps their entries
    // matched. A picture that is written but cannot be decoded does stay in the batch, without a
    // thumbnail.
    if (!rt::Files::writeAtomically(getUrl(name), datas[i]).ok()) {
      rt::Log::warn("picture of the batch not written: {}", getUrl(name));
      continue;
    }
    std::string pixels = "_0x0";
    if (auto picture = ui::Image::imageWithData(datas[i], scale); picture.ok()) {
      const auto& image = picture.value();
      const ui::Size size = image->size();
      pixels = fmt::format("_{}x{}", image->pixelWidth(), image->pixelHeight());
      std::shared_ptr<ui::Image> thumb;
      // The count is of the pictures given, not of those stored: two given with one skipped still
      // make a square thumbnail. For a single one the width follows the height, so a size of 300 x
      // 200 becomes 150 x 100.
      if (datas.size() == 1) {
        if (size.height > 0) thumb = image->scaledToSize({size.width * kSingleThumbHeight / size.height, kSingleThumbHeight});
      } else {
        thumb = image->aspectFillToSize({kGridThumbSide, kGridThumbSide});
      }
      if (thumb) {
        if (auto jpeg = thumb->jpegData(1.0); jpeg.ok()) (void)rt::Files::writeAtomically(getThumbUrl(name), jpeg.value());
      }
    }
    batch->thumbUrls.push_back(pixels);
    batch->ipArray.push_back(name);
    batch->mapUrls[name] = false;
  }
  return batch;
}

// Creates the folder but does not check for the file itself, so a returned path may name nothing
// yet.
std::optional<std::string> SVDownImageModel::getPath(const std::string& reference) {
  if (reference.empty()) return std::nullopt;
  auto parsed = FileReference::parse(reference);
  auto userId = UserSession::currentUserId();
  if (!parsed || !userId) return std::nullopt;
  std::uint32_t uid = 0;
  try {
    uid = static_cast<std::uint32_t>(std::stoul(*userId));
  } catch (...) {
    return std::nullopt;
  }
  auto place = FileReference::mediaCachePlace(uid, parsed->key, false);
  if (!place) return std::nullopt;
  static_cast<void>(rt::Files::createDirectories(place->folder));
  return place->file.string();
}

void SVDownImageModel::setNetUrl(const std::string& url, const std::string& path) {
  if (url.empty() || !mapUrls.contains(path)) return;
  // Counted before the entry is overwritten, since afterwards the name no longer reads as pending.
  // A second address for the same name replaces the first and leaves the count alone.
  if (isNotUploaded(path)) ++countComplete;
  mapUrls[path] = url;
}

// False also for a name outside the batch, so it cannot be read as "already uploaded".
bool SVDownImageModel::isNotUploaded(const std::string& name) const {
  const auto entry = mapUrls.find(name);
  return entry != mapUrls.end() && !entry->is_string();
}
