/*
 * Keeps picture bytes on disk with a least-recently-used order over them. The order is a list plus
 * a map from name to list node, read from the index file at the first use or store and written
 * back by store alone. mutex_ guards that order, while slotMutex guards the single instance; a
 * picture's file is checked or written before mutex_ is taken.
 */
#include "common/coretext/NetImageFileCache.h"

#include <filesystem>
#include <memory>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

constexpr const char* kIndexFile = "NetImageFileCache.json";

std::filesystem::path indexPath() { return rt::Home::shared().caches() / kIndexFile; }

std::filesystem::path pathOfName(const std::string& name) { return rt::Home::shared().documents() / name; }

std::unique_ptr<NetImageFileCache>& slot() {
  static std::unique_ptr<NetImageFileCache> instance;
  return instance;
}

std::mutex& slotMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

NetImageFileCache& NetImageFileCache::shared() {
  std::lock_guard guard(slotMutex());
  if (!slot()) {
    slot() = std::make_unique<NetImageFileCache>();
    // The handler locks slotMutex itself, so it must be kept for later and not run inside this
    // call, which already holds that mutex. After a reset the next shared() builds a new object,
    // and references taken earlier are dead.
    rt::Singletons::registerReset([] {
      std::lock_guard lock(slotMutex());
      slot().reset();
    });
  }
  return *slot();
}

std::string NetImageFileCache::pathForURL(const std::string& url) { return pathOfName(rt::md5Hex(url)).string(); }

std::optional<std::string> NetImageFileCache::use(const std::string& url) {
  const std::string name = rt::md5Hex(url);
  const std::filesystem::path path = pathOfName(name);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  std::lock_guard guard(mutex_);
  loadIndex();
  // Kept in memory: the next store writes the order, so a read costs no write.
  moveToFront(name);
  return path.string();
}

bool NetImageFileCache::store(const std::string& url, std::string_view bytes) {
  const std::string name = rt::md5Hex(url);
  const std::filesystem::path path = pathOfName(name);
  if (!rt::Files::writeCacheFile(path, bytes).ok()) {
    rt::Log::warn("blog picture not cached: {}", path.string());
    return false;
  }
  std::lock_guard guard(mutex_);
  loadIndex();
  moveToFront(name);
  // use() also lists names it finds on disk but not in the order, without trimming, so several may
  // be over the limit: 200 plus one such name plus this picture is 202, and two are deleted.
  while (order_.size() > kLimit) {
    (void)rt::Files::removeItem(pathOfName(order_.back()));
    // The map entry goes first because its key is read from the list's last node.
    positions_.erase(order_.back());
    order_.pop_back();
  }
  saveIndex();
  return true;
}

void NetImageFileCache::moveToFront(const std::string& name) {
  if (auto found = positions_.find(name); found != positions_.end()) {
    // splice moves the node without copying it, so the iterator in positions_ stays valid.
    order_.splice(order_.begin(), order_, found->second);
    return;
  }
  order_.push_front(name);
  positions_[name] = order_.begin();
}

void NetImageFileCache::loadIndex() {
  if (loaded_) return;
  // Set before reading, so a missing or broken index is tried once and then replaced by the next
  // store.
  loaded_ = true;
  auto bytes = rt::Files::readAll(indexPath());
  if (!bytes.ok()) return;
  auto names = rt::parseJson(*bytes);
  if (!names || !names->is_array()) {
    rt::Log::warn("blog picture index unreadable, started anew: {}", indexPath().string());
    return;
  }
  for (const auto& entry : *names) {
    // Only names this cache makes: anything else would reach outside its files.
    if (!entry.is_string()) continue;
    const std::string& name = entry.get_ref<const std::string&>();
    if (name.size() != 32 || name.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
    // Names come most recent first, so the first of two equal ones wins.
    if (positions_.count(name) != 0) continue;
    order_.push_back(name);
    positions_[name] = std::prev(order_.end());
  }
}

void NetImageFileCache::saveIndex() const {
  rt::Json names = rt::Json::array();
  for (const auto& name : order_) names.push_back(name);
  if (!rt::Files::createDirectories(indexPath().parent_path()).ok() ||
      !rt::Files::writeCacheFile(indexPath(), names.dump()).ok()) {
    rt::Log::warn("blog picture index not written: {}", indexPath().string());
  }
}
