#pragma once

// ImageResources: the cache behind Image::named(). Looks image resources up in
// the application bundle ("name@2x.png" before "name.png"; ".jpg" and ".gif"
// too when the name has no extension), decodes each once and keeps it, as the
// platform's named-image cache does. A process-wide singleton (deliberately
// leaked) that tests reset; thread-safe (a mutex guards the cache). A missing
// or undecodable resource is nullptr here; Image::named turns it into the
// placeholder and logs the name the first time it is missed.
//
// A name is decoded once even when asked from several threads at once: a
// second asker waits for the decode running, so a screen can start a large
// image's decode off the main thread and still ask for it by name later.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

class Image;

class ImageResources {
 public:
  static ImageResources& shared();

  std::shared_ptr<Image> imageNamed(const std::string& name);
  // imageNamed(name) on a global queue, then `done` (if any) on the main
  // queue with its answer. An image decoded already goes to `done` at once,
  // on the calling thread.
  void imageNamedInBackground(const std::string& name,
                              std::function<void(std::shared_ptr<Image>)> done = {});
  // Background decodes not yet handed over: decoding, or their `done` not yet
  // run on the main queue (an answer the main loop drops unrun, as its reset
  // does, is handed over). A driver waits for none before judging a screen.
  std::size_t backgroundCount() const { return background_.load(); }
  // The bundle file that imageNamed(name) reads, if any.
  std::optional<std::string> pathForImageNamed(const std::string& name) const;
  // True the first time a name is reported missing (until clear()).
  bool firstMiss(const std::string& name);
  void clear();

 private:
  friend ImageResources& rt::untilExit<ImageResources>();
  ImageResources();

  rt::ResetHook resetHook_;
  std::mutex mutex_;  // guards cache_, missed_ and decoding_
  std::condition_variable decoded_;  // a name left decoding_
  std::map<std::string, std::shared_ptr<Image>> cache_;
  std::set<std::string> missed_;
  std::set<std::string> decoding_;
  std::atomic<std::size_t> background_{0};
};

}  // namespace ui
