/*
 * Stores image files in the signed-in user's cache folder, with decoded images in a memory queue
 * and names in the inherited index. A read tries memory first, then the file, and puts the decoded
 * image back into memory. A write runs on the global queue and returns to the main queue to
 * register the name once the file is there. Background work carries the binding it started with,
 * so its result stays with that user, and holds the manager only weakly. The asynchronous
 * operations call shared_from_this, so the instance must be owned by a shared_ptr.
 */
#include "foundation/files/SVPhotosManager.h"

#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"

namespace {

std::shared_ptr<ui::Image> decodeFile(const std::filesystem::path& path) {
  auto image = ui::Image::imageWithContentsOfFile(path.string());
  return image.ok() ? image.value() : nullptr;
}

}  // namespace

std::shared_ptr<SVPhotosManager> SVPhotosManager::SObject() { return SharedInstance<SVPhotosManager>::get(); }

void SVPhotosManager::free() { SharedInstance<SVPhotosManager>::free(); }

SVPhotosManager::SVPhotosManager() : cacheQueue_(std::make_shared<SVCachedQueue>()) {}

std::optional<std::filesystem::path> SVPhotosManager::pathIn(const std::shared_ptr<const Binding>& binding,
                                                             const std::string& name) {
  // The name must be a single file name inside the cache folder: "a.jpg" is accepted, while
  // "a/b.jpg" and ".." give no path.
  if (!binding || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return std::nullopt;
  }
  return binding->folder / name;
}

std::optional<std::string> SVPhotosManager::imgDirectory() {
  auto binding = currentBinding();
  if (!binding) return std::nullopt;
  return binding->folder.string();
}

std::optional<std::string> SVPhotosManager::imagePathForName(const std::string& name) {
  auto path = pathIn(currentBinding(), name);
  if (!path) return std::nullopt;
  return path->string();
}

bool SVPhotosManager::existForName(const std::string& name) {
  // A name registered in this run counts without a look at the disk. Images from earlier runs are
  // not in that set, so they are found by their file; the SQLite index is not consulted.
  if (SVIndexsManager::existForName(name)) return true;
  auto path = pathIn(currentBinding(), name);
  return path && rt::Files::exists(*path);
}

bool SVPhotosManager::existInMemoryForName(const std::string& name) {
  currentBinding();  // a change of user empties the memory first
  return cacheQueue_->containsKey(name);
}

int SVPhotosManager::statusForName(const std::string& name) {
  if (existInMemoryForName(name)) return kInMemory;
  return existForName(name) ? kOnDisk : kNotCached;
}

void SVPhotosManager::statusForName(const std::string& name, StatusCallback completed) {
  if (!completed) return;
  // A hit in memory calls back before this method returns, while the other answers arrive later on
  // the main queue. Callers must cope with both orders.
  if (existInMemoryForName(name)) {
    completed(kInMemory);
    return;
  }
  std::weak_ptr<SVPhotosManager> weak = std::static_pointer_cast<SVPhotosManager>(shared_from_this());
  rt::globalQueue()->async([weak, name, completed = std::move(completed)]() mutable {
    auto self = weak.lock();
    // If the manager is gone by now, the callback still runs and reports the image as not cached.
    const int status = self && self->existForName(name) ? kOnDisk : kNotCached;
    rt::mainQueue()->async([completed = std::move(completed), status] { completed(status); });
  });
}

void SVPhotosManager::imageForNameCompleted(const std::string& name, ImageCallback completed) {
  // With an empty name the callback is not called at all, whereas a name that is not cached is
  // answered with nullptr at once.
  if (name.empty() || !completed) return;
  if (!existForName(name)) {
    completed(nullptr);
    return;
  }
  auto binding = currentBinding();
  auto path = pathIn(binding, name);
  if (!path) {
    completed(nullptr);
    return;
  }
  std::weak_ptr<SVPhotosManager> weak = std::static_pointer_cast<SVPhotosManager>(shared_from_this());
  rt::globalQueue()->async([weak, binding, path = *path, name, completed = std::move(completed)]() mutable {
    auto image = decodeFile(path);
    rt::mainQueue()->async([weak, binding, name, image, completed = std::move(completed)] {
      auto self = weak.lock();
      // A load that finishes after a change of user does not fill the new user's memory.
      if (image && self) self->ifCurrentBinding(binding, [&] { self->cacheQueue_->setDatas(image, name); });
      // The caller gets the image even when it was not kept in memory, and nullptr when the file
      // could not be decoded.
      completed(image);
    });
  });
}

std::shared_ptr<ui::Image> SVPhotosManager::imageForName(const std::string& name) { return imageForName(name, true); }

std::shared_ptr<ui::Image> SVPhotosManager::imageForName(const std::string& name, bool cache) {
  // Done before the memory lookup, because a change of user empties the memory and an image of the
  // previous user must not be returned for the same name.
  auto binding = currentBinding();
  if (auto image = cacheQueue_->imageWithKey(name)) return image;
  if (name.empty() || !existForName(name)) return nullptr;
  auto path = pathIn(binding, name);
  if (!path) return nullptr;
  auto image = decodeFile(*path);
  if (!image) {
    // A file that cannot be decoded counts as a miss, and its name leaves both the run's set and
    // the index.
    removeForName(name);
    return nullptr;
  }
  if (cache) ifCurrentBinding(binding, [&] { cacheQueue_->setDatas(image, name); });
  return image;
}

void SVPhotosManager::registWithName(const std::string& name) { addIndexWithName(name); }

void SVPhotosManager::writeWithImage(const std::shared_ptr<ui::Image>& image, const std::string& name) {
  if (!image) return;
  // The encoder is passed as a function so that the JPEG compression runs on the global queue and
  // not on the caller's thread. The captured pointer keeps the image alive until then.
  writeBytes(
      [image]() -> std::optional<std::string> {
        auto jpeg = image->jpegData(kJpegQuality);
        if (!jpeg.ok()) return std::nullopt;
        return std::move(jpeg).value();
      },
      name);
}

void SVPhotosManager::writeWithDatas(std::string data, const std::string& name) {
  writeBytes([data = std::move(data)]() -> std::optional<std::string> { return data; }, name);
}

void SVPhotosManager::writeBytes(std::function<std::optional<std::string>()> encode, const std::string& name) {
  auto binding = currentBinding();
  auto path = pathIn(binding, name);
  if (!path) return;
  std::weak_ptr<SVPhotosManager> weak = std::static_pointer_cast<SVPhotosManager>(shared_from_this());
  rt::globalQueue()->async([weak, binding, path = *path, name, encode = std::move(encode)] {
    auto bytes = encode();
    const bool ok = bytes && rt::Files::writeAtomically(path, *bytes).ok();
    // A failed encoding or write ends here, so the name is registered only after its file was
    // written in full.
    if (!ok) return;
    rt::mainQueue()->async([weak, binding, name] {
      // Registered with the user the file was written for.
      if (auto self = weak.lock()) self->addIndexWithName(name, binding);
    });
  });
}

void SVPhotosManager::removerForName(const std::string& name) {
  if (name.empty()) return;
  // Resolved before the removals so that the file deleted below belongs to the user bound at the
  // time of the call. Memory and the set of names are updated before returning; the index row and
  // the file go later, on separate queues.
  auto path = pathIn(currentBinding(), name);
  cacheQueue_->removeWithKey(name);
  removeForName(name);
  if (!path) return;
  rt::globalQueue()->async([path = *path] { static_cast<void>(rt::Files::removeItem(path)); });
}

void SVPhotosManager::removerForTagName(const std::string& tag) { cacheQueue_->removeWithTagName(tag); }

// Empties the memory only; files and index stay, so the next read decodes from disk again.
void SVPhotosManager::removerAllCached() { cacheQueue_->removeAllCached(); }

void SVPhotosManager::removeBlockWitName(const std::string& name) {
  std::lock_guard<std::mutex> guard(blockMutex_);
  blockQueue_.erase(name);
}

// Images are held by name alone, without the user, so they have to go whenever the binding
// changes.
void SVPhotosManager::userDidChange() { cacheQueue_->removeAllCached(); }
