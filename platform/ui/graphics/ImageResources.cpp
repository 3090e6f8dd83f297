/*
 * Resolves image names to bundle files and keeps one decoded image per name in a mutex-guarded
 * map. imageNamed is the blocking path: it claims the name, decodes with the mutex released, then
 * publishes the result and wakes the waiters. imageNamedInBackground answers from the map, or runs
 * that same path on a global queue and passes the result to the main queue.
 */
#include "platform/ui/graphics/ImageResources.h"

#include <filesystem>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Wait.h"
#include "platform/ui/graphics/Image.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

namespace {

constexpr const char* kExtensions[] = {"png", "jpg", "jpeg", "gif"};

bool isImageExtension(const std::string& ext) {
  for (const char* known : kExtensions) {
    if (ext == known) return true;
  }
  return false;
}

}  // namespace

ImageResources& ImageResources::shared() {
  auto& instance = rt::untilExit<ImageResources>();
  // The constructor ties this hook to clear(); it is armed on every access, not just the first.
  instance.resetHook_.arm();
  return instance;
}

ImageResources::ImageResources() : resetHook_([this] { clear(); }) {}

std::optional<std::string> ImageResources::pathForImageNamed(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  std::string base = name;
  std::vector<std::string> extensions;
  std::string ext = std::filesystem::path(name).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  if (isImageExtension(ext)) {
    base.resize(name.size() - ext.size() - 1);
    extensions.push_back(ext);
  } else {
    extensions.assign(std::begin(kExtensions), std::end(kExtensions));
  }
  if (base.ends_with("@2x")) base.resize(base.size() - 3);
  for (const std::string& ext : extensions) {
    for (const char* suffix : {"@2x", ""}) {
      if (auto path = rt::Bundle::main().pathForResource(base + suffix, ext)) return path->string();
    }
  }
  return std::nullopt;
}

std::shared_ptr<Image> ImageResources::imageNamed(const std::string& name) {
  {
    std::unique_lock lock(mutex_);
    // If the decode waited for has failed, the cache holds nothing for the name, so the waiter
    // claims it and tries again itself: failures are not remembered.
    decoded_.wait(lock, [&] { return !decoding_.contains(name); });
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    decoding_.insert(name);
  }
  std::shared_ptr<Image> image;
  // The name leaves decoding_ however the decode ends, or its waiters would
  // wait for ever.
  struct Done {
    ImageResources& resources;
    const std::string& name;
    std::shared_ptr<Image>& image;
    ~Done() {
      std::lock_guard lock(resources.mutex_);
      resources.decoding_.erase(name);
      if (image) image = resources.cache_.emplace(name, image).first->second;
      resources.decoded_.notify_all();
    }
  };
  {
    // The inner scope makes Done run before the return, so image is already the cached pointer by
    // then.
    Done done{*this, name, image};
    if (const auto path = pathForImageNamed(name)) {
      if (auto decoded = Image::imageWithContentsOfFile(*path); decoded.ok()) {
        image = std::move(decoded).value();
        image->name_ = name;
      }
    }
  }
  return image;
}

void ImageResources::imageNamedInBackground(const std::string& name,
                                            std::function<void(std::shared_ptr<Image>)> done) {
  std::shared_ptr<Image> cached;
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(name); it != cache_.end()) cached = it->second;
  }
  if (cached) {
    // Runs with the mutex released, so done may call back into this class.
    if (done) done(cached);
    return;
  }
  // The cache lives until exit, so the work may hold it.
  ++background_;
  // Handed over once the answer has run, or has been dropped unrun: a reset
  // of the main loop drops what is queued on it, and an answer counted for
  // ever would keep every later waiter waiting.
  auto handedOver = rt::whenReleased([this] { --background_; });
  rt::globalQueue()->async([this, name, done = std::move(done), handedOver = std::move(handedOver)]() mutable {
    auto image = imageNamed(name);
    if (!done) {
      handedOver.reset();
      return;
    }
    rt::mainQueue()->async([image, done = std::move(done), handedOver = std::move(handedOver)]() mutable {
      done(image);
      handedOver.reset();
    });
  });
}

bool ImageResources::firstMiss(const std::string& name) {
  std::lock_guard lock(mutex_);
  return missed_.insert(name).second;
}

// decoding_ is left alone: a decode still running erases its own name, and adds its image to the
// emptied cache.
void ImageResources::clear() {
  std::lock_guard lock(mutex_);
  cache_.clear();
  missed_.clear();
}

}  // namespace ui
