/*
 * Keeps a folder of numbered PNG files as a picture album, and answers save and pick requests from
 * it. Both requests do their file work on the calling thread under mutex_, then release it and
 * post the outcome to the main queue. A scripted choice set beforehand is used up by the next
 * pick, whatever that pick returns.
 */
#include "platform/camera/PhotoLibrary.h"

#include <algorithm>
#include <cstdio>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"

namespace camera {

namespace {

struct PhotoLibrarySlot {
  PhotoLibrary library;
};

// The action finds the library through untilExit when it runs, so it needs no pointer of its own
// to the slot.
struct PhotoLibraryHook {
  rt::ResetHook hook{[] { rt::untilExit<PhotoLibrarySlot>().library.reset(); }};
};

}  // namespace

PhotoLibrary& PhotoLibrary::shared() {
  rt::untilExit<PhotoLibraryHook>().hook.arm();
  return rt::untilExit<PhotoLibrarySlot>().library;
}

// Clears memory but leaves the album folder as it is. Pictures saved before a reset still push the
// numbering up and can still be the newest picture.
void PhotoLibrary::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  available_ = true;
  saved_.clear();
  shown_ = 0;
  script_ = Script::None;
  nextPick_.clear();
}
bool PhotoLibrary::isAvailable() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return available_;
}

void PhotoLibrary::setAvailable(bool available) {
  std::lock_guard<std::mutex> guard(mutex_);
  available_ = available;
}

std::filesystem::path PhotoLibrary::albumFolder() const { return rt::Home::shared().root() / "Media" / "DCIM"; }

void PhotoLibrary::writeImageToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image, SaveCompletion completion) {
  rt::Status status;
  {
    // Held from choosing the number until the file is written; otherwise two saves at once could
    // read the same highest number and write to one name.
    std::lock_guard<std::mutex> guard(mutex_);
    if (!available_) {
      status = rt::Status::Error(kErrorDomain, kUnavailable, "the photo album is not available");
    } else if (!image) {
      status = rt::Status::Error(kErrorDomain, kWriteFailed, "no picture");
    } else {
      static_cast<void>(rt::Files::createDirectories(albumFolder()));
      char name[32];
      // With IMG_0041.png as the highest this gives IMG_0042.png, and an empty album starts at
      // IMG_0001.png.
      std::snprintf(name, sizeof name, "IMG_%04d.png", highestNumberInAlbum() + 1);
      const auto path = albumFolder() / name;
      status = image->writePng(path.string());
      if (status.ok()) saved_.push_back(path);
    }
  }
  // Posted after the lock is released, since mutex_ is not recursive and the completion may call
  // back into the library.
  if (completion) rt::mainQueue()->async([completion, status] { completion(status); });
}

std::vector<std::filesystem::path> PhotoLibrary::savedPhotos() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return saved_;
}

// Takes no lock itself; the caller holds mutex_. A folder that cannot be opened sets ec, the loop
// is skipped and the result is 0.
int PhotoLibrary::highestNumberInAlbum() const {
  std::error_code ec;
  int highest = 0;
  for (std::filesystem::directory_iterator it(albumFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    int number = 0;
    char tail = 0;
    // "IMG_0042.png" and the like; other names take no number.
    if (std::sscanf(it->path().filename().c_str(), "IMG_%d.pn%c", &number, &tail) == 2 && tail == 'g')
      highest = std::max(highest, number);
  }
  return highest;
}

void PhotoLibrary::scriptPick(std::filesystem::path picture) {
  std::lock_guard<std::mutex> guard(mutex_);
  script_ = Script::Pick;
  nextPick_ = std::move(picture);
}

void PhotoLibrary::scriptCancel() {
  std::lock_guard<std::mutex> guard(mutex_);
  script_ = Script::Cancel;
  nextPick_.clear();
}

// Newest means greatest by file name, not by date; the zero padding makes IMG_0010.png sort after
// IMG_0009.png. The caller holds mutex_.
std::filesystem::path PhotoLibrary::newestInAlbum() const {
  std::error_code ec;
  std::filesystem::path newest;
  for (std::filesystem::directory_iterator it(albumFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const auto extension = it->path().extension().string();
    if (!it->is_regular_file(ec) || (extension != ".png" && extension != ".jpg" && extension != ".jpeg")) continue;
    if (newest.empty() || it->path().filename() > newest.filename()) newest = it->path();
  }
  return newest;
}

void PhotoLibrary::pickImage(PickCompletion completion) {
  std::shared_ptr<ui::Image> picked;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    ++shown_;
    if (available_ && script_ != Script::Cancel) {
      const auto file = script_ == Script::Pick ? nextPick_ : newestInAlbum();
      if (!file.empty()) {
        auto image = ui::Image::imageWithContentsOfFile(file.string());
        if (image.ok()) picked = image.value();
      } else {
        // A new phone's album holds a sample picture.
        picked = sampleImage();
      }
    }
    // The script is dropped even when the album was unavailable, so the following pick starts
    // unscripted.
    script_ = Script::None;
    nextPick_.clear();
  }
  if (completion) rt::mainQueue()->async([completion, picked] { completion(picked); });
}

// Leaves the script and the shown count alone. The lock covers the folder search, and decoding
// happens after it is released.
std::shared_ptr<ui::Image> PhotoLibrary::newestPicture() const {
  std::filesystem::path file;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!available_) return nullptr;
    file = newestInAlbum();
  }
  if (file.empty()) return sampleImage();
  auto image = ui::Image::imageWithContentsOfFile(file.string());
  return image.ok() ? image.value() : nullptr;
}

std::shared_ptr<ui::Image> PhotoLibrary::sampleImage() {
  return ui::Image::imageWithColor(ui::Color::rgb255(120, 170, 220), {kSampleWidth, kSampleHeight});
}

int PhotoLibrary::pickerShownCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return shown_;
}

}  // namespace camera
