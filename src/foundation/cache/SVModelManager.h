#pragma once

// The model cache's key/value store: dictionaries under text keys, in a
// bounded memory map and in the signed-in user's cache file
// Documents/<uid>.db/cache/__AppModelCache.sqlite (table modelCache, made from
// the bundled schema "__AppModelDb.sql"; the folder is made by the session store
// at sign-in). Values go to the file as XML property lists; a value without a
// property-list form (a JSON null) lives in memory only. A list stored in the
// list form (setValue with a ListForm) goes instead to a file of its own,
// ModelLists/<md5 of the key>.list beside the cache file (CachedListFile),
// whose items are read one by one; its XML row, if any, is deleted first.
// Reads look for the row first, then the list file, so entries of the XML form
// still read; a row beside a list file can only come from an earlier client
// the phone went back to, so it wins and the list file goes. A damaged list
// file is logged and reads as nothing.
//
// The cache follows the user signed in at each call: a call after a user
// change works on the new user's file and a fresh memory map, and file work
// queued before the change still lands in the file of the user it was queued
// for. clearCacheAll (sign-out) empties memory and file and forgets the user.
//
// Shared instance (SObject); thread-safe. File work of stores and deletes runs
// on a serial queue of its own, in the order issued; reads run on the caller's
// thread (valueForKey) or the global queue (valueForKey with a block). Every
// failure gives nothing read, nothing stored; only the list form's (a
// damaged list file, a list file not written) are logged.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/cache/CachedList.h"
#include "foundation/helpers/SVShare.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/Queue.h"

class SVModelManager : public SVShare {
 public:
  static constexpr size_t kDefaultMemoryCapacity = 64;
  static constexpr const char* kCacheFileName = "__AppModelCache.sqlite";

  // A list entry stored in the list form: its items one by one, the values
  // under `deferredKeys` of each item read only when asked for.
  struct ListForm {
    std::vector<std::string> deferredKeys;
  };

  static std::shared_ptr<SVModelManager> SObject();
  static void free();

  SVModelManager();
  ~SVModelManager() override;
  std::string className() const override { return "SVModelManager"; }

  // The entry from memory, else from the file (not kept in memory then).
  std::optional<rt::Json> valueForKey(const std::string& key);
  // The same entry, shared with memory rather than copied (a feed of a
  // thousand posts is tens of thousands of values): never changed once
  // stored, so it may be read on any thread. Null when there is none.
  std::shared_ptr<const rt::Json> sharedValueForKey(const std::string& key);
  // The entry as a list to show: from memory or an XML row read whole, from a
  // list file with each item's values kept apart left in the file until asked
  // for. Null when there is none or the list file is damaged (logged).
  std::shared_ptr<const CachedList> sharedListForKey(const std::string& key);
  // A memory hit calls the block at once on this thread; otherwise the file is
  // read on the global queue and the block called there.
  void valueForKey(const std::string& key, std::function<void(std::optional<rt::Json>)> completed);
  // Into memory at once, into the file on the file queue. Nothing when either
  // argument is missing.
  void setValue(const std::optional<rt::Json>& value, const std::string& key);
  // The same, written to the file in the list form.
  void setValue(rt::Json value, const std::string& key, ListForm form);
  // Out of memory at once, out of the file later; nothing for an empty key.
  void deleteForKey(const std::string& key);
  // Memory emptied at once, every row deleted later.
  void deleteAllCache();
  // Memory only; the file keeps its rows.
  void clearCache();

  // Forgets the signed-in user's binding; the next call binds again.
  void releaseUser();
  // The file of the user signed in now (empty when nobody is).
  std::filesystem::path dbPath();
  void setMemoryCapacity(size_t entries);
  // Waits until the file work queued so far has run; false on the time-out.
  bool waitForFileWork(std::chrono::milliseconds timeout);

 protected:
  struct Binding;
  struct Pending;

  // The binding of the user signed in now (made when the user changed).
  std::shared_ptr<Binding> currentBinding();
  // Puts the value into the binding's memory and queues its file write.
  void storeValue(const std::shared_ptr<Binding>& binding, const rt::Json& value,
                  const std::string& key);
  void storeValue(const std::shared_ptr<Binding>& binding, rt::Json&& value, const std::string& key,
                  std::optional<ListForm> form = std::nullopt);
  // Runs `job` on the file queue, counted for waitForFileWork.
  void enqueue(std::function<void()> job);

 private:
  mutable std::mutex mutex_;  // guards binding_ and capacity_
  std::shared_ptr<Binding> binding_;
  size_t capacity_ = kDefaultMemoryCapacity;
  std::shared_ptr<rt::Queue> fileQueue_;
  std::shared_ptr<Pending> pending_;
};
