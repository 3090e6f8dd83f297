/*
 * Starts and stops refreshes of the user lists and clears away the folders they leave behind. The
 * map of recorded refreshes decides which folders survive: beginRefreshUserList adds an entry,
 * stopRefreshUserList empties the map, and clearCache deletes whatever has no entry. A stop report
 * from a refresh leads back to clearCache, so its files go once it has stopped.
 */
#include "request/user/SVUserListHelper.h"

#include <cstdio>
#include <system_error>

#include "foundation/support/SharedInstance.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"

std::shared_ptr<SVUserListHelper> SVUserListHelper::shareUserListHelper() {
  return SharedInstance<SVUserListHelper>::get([] {
    auto helper = std::make_shared<SVUserListHelper>(Key{});
    helper->init();
    return helper;
  });
}

// Kept out of the constructor because weak_from_this() gives nothing until a shared_ptr owns the
// object.
void SVUserListHelper::init() {
  std::weak_ptr<SVUserListHelper> weak = weak_from_this();
  rt::NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto helper = weak.lock()) helper->stopRefreshUserList();
                                                      });
}

SVUserListHelper::~SVUserListHelper() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVUserListHelper::beginRefreshUserList() {
  count_ = 0;
  if (isRefreshing_) return;
  auto operation = UserListRefreshOperation::make();
  if (!operation) {
    rt::Log::warn("user list refresh: no refresh maker installed, nothing started");
    return;
  }
  // Nothing is recorded while isRefreshing_ is false, so this empties the whole folder. It also
  // removes leftovers of an earlier refresh whose address, and so folder name, the new one may
  // reuse.
  clearCache();
  isRefreshing_ = true;
  operation->setDelegate(weak_from_this());
  operation->setListDBWithDirectory(getTempDirectoryWithRefreshOperation(operation));
  // Recorded before the start, so a clearCache that runs from then on spares this refresh's
  // folder.
  refreshOperationDic_[keyOf(operation)] = operation;
  operation->startRequest();
}

void SVUserListHelper::stopRefreshUserList() {
  // Forgotten before they stop, so a stop report that comes at once already
  // finds their folders unowned.
  auto operations = std::move(refreshOperationDic_);
  refreshOperationDic_.clear();
  isRefreshing_ = false;
  // The local map keeps the refreshes alive until the loop ends, although the member has already
  // let them go.
  for (const auto& [key, operation] : operations) operation->stopRequest();
}

void SVUserListHelper::clearCache() {
  const std::filesystem::path folder = getTempDirectory();
  // The names are collected first, so nothing is deleted while the directory is being iterated.
  for (const std::string& name : getAllChildDirectory()) {
    if (refreshOperationDic_.count(name) == 0) (void)removeFileWithPath(folder / name);
  }
}

std::filesystem::path SVUserListHelper::getTempDirectory() const { return rt::Home::shared().tmp() / kFolderName; }

std::filesystem::path SVUserListHelper::getTempDirectoryWithRefreshOperation(
    const std::shared_ptr<UserListRefreshOperation>& operation) const {
  return getTempDirectory() / keyOf(operation);
}

std::vector<std::string> SVUserListHelper::getAllChildDirectory() const {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(getTempDirectory(), error);
  if (error) return names;
  for (const auto& entry : entries) names.push_back(entry.path().filename().string());
  return names;
}

bool SVUserListHelper::removeFileWithPath(const std::filesystem::path& path) const {
  std::error_code error;
  const auto removed = std::filesystem::remove_all(path, error);
  // Tested before the count, because remove_all returns the largest value of its type on an error.
  // A path that does not exist is no error: it counts 0 and gives false without a warning.
  if (error) {
    rt::Log::warn("user list refresh: cannot remove {}: {}", path.string(), error.message());
    return false;
  }
  return removed > 0;
}

void SVUserListHelper::refreshUserListOperationStopFinish(const std::shared_ptr<UserListRefreshOperation>& operation) {
  (void)operation;
  clearCache();
}

std::string SVUserListHelper::keyOf(const std::shared_ptr<UserListRefreshOperation>& operation) {
  char text[32];
  // The address identifies a refresh only while the object lives; the map's shared_ptr ensures
  // that for recorded ones.
  std::snprintf(text, sizeof text, "%p", static_cast<const void*>(operation.get()));
  return text;
}
