#pragma once

// SVPhotosManager: the image cache of the signed-in user. Images fetched over
// HTTP are written by their callers (the photo loader, image views) to
// imagePathForName(name) and registered; this class answers whether a name is
// cached (in memory, on disk or not at all), loads cached images off the main
// thread and keeps decoded images in a bounded memory cache (SVCachedQueue,
// least recently used first out). The name is the caller's choice (the photo
// loader uses the MD5 text of the URL); a name must be one file name (no "/",
// not "." or ".."), anything else counts as not cached.
//
// Folder, index and names follow the signed-in user as SVIndexsManager says;
// the memory cache is emptied whenever the user changes or is let go, and work
// started for one user (a write, a load) never fills another user's folder,
// index or memory.
//
// Process-wide single instance (SObject), reset between tests. Thread-safe.
// Callbacks: an answer known at once (status 2, a name that is not cached)
// comes on the caller's thread before the operation returns; the others come
// on the main queue after the disk work on a global queue. Failures are values
// (0, nullptr, nothing written); a file that cannot be decoded reads as
// nothing, is dropped from the index and stays on disk.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/files/SVCachedQueue.h"
#include "foundation/files/SVIndexsManager.h"

namespace ui {
class Image;
}

class SVPhotosManager : public SVIndexsManager {
 public:
  // Cache status codes.
  enum Status : int { kNotCached = 0, kOnDisk = 1, kInMemory = 2 };
  static constexpr double kJpegQuality = 0.9;

  using StatusCallback = std::function<void(int status)>;
  using ImageCallback = std::function<void(std::shared_ptr<ui::Image> image)>;

  static std::shared_ptr<SVPhotosManager> SObject();
  static void free();

  SVPhotosManager();
  std::string className() const override { return "SVPhotosManager"; }

  // No caller: kept because the memory cache may be read by the manager's owner.
  const std::shared_ptr<SVCachedQueue>& cacheQueue() const { return cacheQueue_; }
  // The signed-in user's cache folder; nothing when nobody is signed in.
  // No caller: kept because the screens may ask for the user's image folder.
  std::optional<std::string> imgDirectory();
  // The cache folder and the name joined by "/"; nothing when nobody is signed
  // in or the name is no file name.
  std::optional<std::string> imagePathForName(const std::string& name);

  // YES when the name was registered in this run, else whether its file exists.
  bool existForName(const std::string& name) override;
  bool existInMemoryForName(const std::string& name);
  // 2 in memory, 1 on disk, 0 not cached.
  int statusForName(const std::string& name);
  void statusForName(const std::string& name, StatusCallback completed);

  // Loads the image, calling back with it (or nullptr); nothing at all for an
  // empty name or no callback.
  void imageForNameCompleted(const std::string& name, ImageCallback completed);
  // The image at once (memory, else the file), kept in memory.
  std::shared_ptr<ui::Image> imageForName(const std::string& name);
  // The same, kept in memory only when `cache` is on.
  std::shared_ptr<ui::Image> imageForName(const std::string& name, bool cache);

  // No caller: kept because the photo cache offers registering, writing and removing by name.
  void registWithName(const std::string& name);
  // Writes the image as JPEG (quality 0.9) / the bytes as they are to the
  // name's file on a global queue, then registers the name on the main queue
  // when the write succeeded.
  void writeWithImage(const std::shared_ptr<ui::Image>& image, const std::string& name);
  void writeWithDatas(std::string data, const std::string& name);
  // Drops the name from memory and the index, then deletes its file on a global queue.
  void removerForName(const std::string& name);
  void removerForTagName(const std::string& tag);
  void removerAllCached();
  void removeBlockWitName(const std::string& name);

 protected:
  void userDidChange() override;

 private:
  static std::optional<std::filesystem::path> pathIn(const std::shared_ptr<const Binding>& binding,
                                                     const std::string& name);
  void writeBytes(std::function<std::optional<std::string>()> encode, const std::string& name);

  const std::shared_ptr<SVCachedQueue> cacheQueue_;
  std::mutex blockMutex_;  // guards blockQueue_
  std::map<std::string, ImageCallback> blockQueue_;
};
