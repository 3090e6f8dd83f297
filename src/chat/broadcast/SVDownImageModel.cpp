/*
 * Turns picture data into files in the media cache and tracks which of them have a server address.
 * ImageUploadWithData fills ipArray, mapUrls and thumbUrls together; setNetUrl then raises
 * countComplete name by name until isComplete finds it equal to the number of names.
 */
#include "chat/broadcast/SVDownImageModel.h"

#include <fmt/format.h>

#include <fstream>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/Image.h"

namespace {

bool downImageWrite(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings write errors that buffering would hold back, such as a full
  // disk, into the result.
  return static_cast<bool>(out.flush());
}

}  // namespace

std::shared_ptr<SVDownImageModel> SVDownImageModel::ImageUploadWithData(const std::vector<std::string>& datas,
                                                                        const std::vector<std::string>& exts) {
  auto batch = std::make_shared<SVDownImageModel>();
  const bool single = datas.size() == 1;
  for (std::size_t i = 0; i < datas.size(); ++i) {
    if (i >= exts.size() || exts[i].empty()) continue;
    const std::string name = fmt::format("{}.{}", rt::uuidString(), exts[i]);
    if (!downImageWrite(getUrl(name), datas[i])) {
      rt::Log::warn("broadcast picture not written: {}", getUrl(name));
      continue;
    }
    auto image = ui::Image::imageWithData(datas[i]);
    if (image.ok()) {
      const ui::Size size = image.value()->size();
      // The width follows the aspect: 400 by 200 becomes 200 by 100, and a height of 0 gives width
      // 0 instead of a division by zero. `single` counts the data passed in, so one picture beside
      // a skipped one still gets the square.
      const ui::Size thumbnail =
          single ? ui::Size{size.height > 0 ? kSingleThumbnailHeight * size.width / size.height : 0,
                            kSingleThumbnailHeight}
                 : ui::Size{kGridThumbnailSide, kGridThumbnailSide};
      auto jpeg = image.value()->scaledToSize(thumbnail)->jpegData(1.0);
      if (!jpeg.ok() || !downImageWrite(getThumbUrl(name), jpeg.value())) {
        rt::Log::warn("broadcast thumbnail not written: {}", getThumbUrl(name));
      }
      batch->thumbUrls.push_back(fmt::format("_{}x{}", image.value()->pixelWidth(), image.value()->pixelHeight()));
    } else {
      // Data that does not decode keeps its file and still adds an entry, so thumbUrls stays index
      // for index with ipArray.
      batch->thumbUrls.push_back("_0x0");
    }
    batch->ipArray.push_back(name);
    batch->mapUrls[name] = std::nullopt;
  }
  return batch;
}

void SVDownImageModel::setNetUrl(const std::string& address, const std::string& path) {
  if (address.empty()) return;
  const auto entry = mapUrls.find(path);
  if (entry == mapUrls.end()) return;
  // Counted on the first address alone; a later one replaces the text, so a repeated report cannot
  // complete the batch early.
  if (!entry->second) ++countComplete;
  entry->second = address;
}

// A batch without names is complete at once, 0 being equal to 0.
bool SVDownImageModel::isComplete() const { return static_cast<int>(ipArray.size()) == countComplete; }

bool SVDownImageModel::isNotUploaded(const std::string& name) const {
  const auto entry = mapUrls.find(name);
  return entry != mapUrls.end() && !entry->second;
}

std::filesystem::path SVDownImageModel::getRoot() {
  const auto root = rt::Home::shared().documents() / kMediaFolder;
  std::error_code error;
  std::filesystem::create_directories(root, error);
  return root;
}

std::string SVDownImageModel::getUrl(const std::string& name) { return getRoot().string() + "/" + name; }

std::string SVDownImageModel::getThumbUrl(const std::string& name) { return getUrl(name) + ".thumb"; }
