#pragma once

// SVUserListHelper: refreshes the relation lists into a throw-away relation
// store. Each refresh gets its own subfolder of tmp/refreshList, named by the
// "%p" text of the refresh; a refresh stays recorded under that text from its
// start until stopRefreshUserList (or "USER_LOGOUT"), and while one is
// recorded a new begin does nothing. clearCache deletes every subfolder that
// no recorded refresh owns, so stopped refreshes lose their files.
//
// One shared instance (shareUserListHelper); main queue only. The refreshes
// come from the maker the relation area installs (UserListRefreshOperation);
// without one, beginRefreshUserList logs and does nothing. Failures are
// values: a folder that cannot be read or deleted gives an empty list or NO.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "request/user/UserListRefreshOperation.h"

class SVUserListHelper : public SVChainDataControllerDelegate,
                         public std::enable_shared_from_this<SVUserListHelper> {
 public:
  static constexpr const char* kLogoutNotification = "USER_LOGOUT";
  static constexpr const char* kFolderName = "refreshList";

  // The shared instance; made once, observing "USER_LOGOUT" with stopRefreshUserList.
  static std::shared_ptr<SVUserListHelper> shareUserListHelper();
  ~SVUserListHelper() override;

  void beginRefreshUserList();
  // Stops every recorded refresh, forgets them and ends the refreshing state.
  void stopRefreshUserList();
  // Deletes every subfolder of the folder that no recorded refresh owns.
  void clearCache();

  // tmp/refreshList of the application home.
  std::filesystem::path getTempDirectory() const;
  // The refresh's subfolder: its "%p" text under getTempDirectory().
  std::filesystem::path getTempDirectoryWithRefreshOperation(
      const std::shared_ptr<UserListRefreshOperation>& operation) const;
  // The names of the folder's entries; empty when it cannot be read.
  std::vector<std::string> getAllChildDirectory() const;
  // Deletes the file or folder (with its contents); NO when nothing was deleted.
  bool removeFileWithPath(const std::filesystem::path& path) const;

  void refreshUserListOperationStopFinish(const std::shared_ptr<UserListRefreshOperation>& operation) override;

  // The "%p" text a refresh is recorded under.
  static std::string keyOf(const std::shared_ptr<UserListRefreshOperation>& operation);

  bool isRefreshing() const { return isRefreshing_; }
  int count() const { return count_; }
  const std::map<std::string, std::shared_ptr<UserListRefreshOperation>>& refreshOperationDic() const {
    return refreshOperationDic_;
  }

  class Key {
    friend class SVUserListHelper;
    Key() = default;
  };
  explicit SVUserListHelper(Key) {}

 private:
  void init();

  std::map<std::string, std::shared_ptr<UserListRefreshOperation>> refreshOperationDic_;
  bool isRefreshing_ = false;
  int count_ = 0;
};
