#pragma once

// The other store: three small per-user tables in other_<uid>.sqlite:
// t_notification (system notices with read, seen and handled state),
// t_favorite (favourites in a user-chosen order) and t_shake_shake (users found
// by shaking). All statements are hand-written, every value bound; rows are
// SVNotification, Favorite and ShakeInfo.
//
// One process-wide instance (shareOtherDB), unbound until createUser, released
// by releaseUser at logout. Every operation runs through the base executors,
// under operateLock with its own open and close. The stamp operations post
// "SVNotification_lastReadChange" on the main thread and, when called from
// another thread, wait until it has been delivered there: never call them from
// a thread the main thread waits for. Failures are NO, 0, nil or empty.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/store/SVDB.h"
#include "foundation/store/rows/Favorite.h"
#include "foundation/store/rows/SVNotification.h"
#include "foundation/store/rows/ShakeInfo.h"

class SVOtherDB : public SVDB {
 public:
  using Notifications = std::vector<std::shared_ptr<SVNotification>>;
  using Favorites = std::vector<std::shared_ptr<Favorite>>;
  using ShakeInfos = std::vector<std::shared_ptr<ShakeInfo>>;

  static constexpr const char* kLastReadChangeNotification = "SVNotification_lastReadChange";

  static std::shared_ptr<SVOtherDB> shareOtherDB();

  // A new connection object on other_<uid>.sqlite (in `directory` when set);
  // NO for an empty id or a folder that cannot be made (the old one stays).
  bool createDataBaseWithUserID(const std::string& userId);
  // Binds the store and creates (or brings up to date) its three tables; YES
  // when a connection exists and opens.
  bool createUser(const std::string& userId) override;

  // System notices.
  bool deleteAllNotification();
  // Notices of the kind, newest first; nil when none.
  std::optional<Notifications> getRecordeFromDatabaseWithType(int msgType);
  // Notices of any of the kinds, newest first; empty when none.
  Notifications getRecordeFromDatabaseWithTypeArr(const std::vector<int>& msgTypes);
  // Under the lock, runs the query and, for row kind 6, appends one filled
  // SVNotification per row to `target`.
  using SVDB::executeQuery;
  void executeQuery(const std::string& sql, const std::vector<rt::Json>& args,
                    Notifications& target, int rowKind);
  bool stampLastReadTag();
  bool stampLastReadTagWithType(int msgType);
  // Unread notices not yet seen in the notice list (all kinds / one kind).
  int getLastUnReadCountWithType(int msgType);
  int getLastUnreadCount();
  int getDatabaseRecordCount();
  // Unread notices of any of the kinds; 0 for no kinds, without touching the file.
  int getUnreadRecordCountWithTypes(const std::vector<int>& msgTypes);
  bool stampDatabaseRecordIsDealWith(int autoID, int state);
  int getDealWithStateWithAutoID(int autoID);
  std::shared_ptr<SVNotification> getRecoredWithAutoID(int autoID);
  std::shared_ptr<SVNotification> getLastRecordOfDatabase();
  // "<sender's name> <title>" of the newest notice (a missing part reads as
  // ""); nothing when there is no notice.
  std::optional<std::string> getLastNotificationMsgTitle();
  bool deleteRecordFromDatabase(const SVNotification& notification);
  bool updataDatabase(const SVNotification& notification);
  // A new notice: isRead, isDeal and lastReadTag take their defaults 0, 5, 1.
  bool insertIntoDatabase(const SVNotification& notification);

  // Favourites.
  std::optional<Favorites> querFavoriteByType(int contentType);
  // The favourites saved at the path (bound as a value, so any path works).
  std::optional<Favorites> getFavoriteByFilePath(const std::string& filePath);
  void updateFavorite(const std::shared_ptr<Favorite>& favorite);
  void deleteFavoriteId(int autoID);
  void clearFavorite();

  // Shake list.
  std::optional<ShakeInfos> queryShakeInfo();
  void deleteShakeInfoByUserID(int userID);
  void clearShakeInfo();

 private:
  int singleInt(const std::string& sql, const std::vector<rt::Json>& args, const char* column);
  std::shared_ptr<SVNotification> singleNotice(const std::string& sql,
                                               const std::vector<rt::Json>& args);
  static void postLastReadChange();
};
