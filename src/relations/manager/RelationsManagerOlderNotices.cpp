// The relations manager's writes to the older notices: the verification and
// homework notices kept in the other store.

#include "foundation/store/SVOtherDB.h"
#include "foundation/store/rows/SVNotification.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/manager/RelationsManager.h"

namespace relations {

namespace {

// Runs one write and then announces the change, in that order so that listeners read the new rows.
// With no store, neither happens.
template <class Write>
void writeOlderNotices(Write&& write) {
  auto store = SVOtherDB::shareOtherDB();
  if (!store) return;
  write(*store);
  rt::NotificationCenter::defaultCenter().postNotificationName(RelationsManager::kOlderNoticesChanged);
}

}  // namespace

// An empty list stamps without a type; {2, 5} stamps those two types in turn. Unlike the writes
// below, stamping posts no change.
void RelationsManager::stampOlderNoticesSeen(const std::vector<int>& msgTypes) {
  auto store = SVOtherDB::shareOtherDB();
  if (!store) return;
  if (msgTypes.empty()) {
    store->stampLastReadTag();
    return;
  }
  for (int type : msgTypes) store->stampLastReadTagWithType(type);
}

// A notice already read costs no write and no notification. The flag is set on the caller's notice
// first, because that object is what gets written.
void RelationsManager::markOlderNoticeRead(SVNotification& notice) {
  if (notice.isRead) return;
  notice.isRead = 1;
  writeOlderNotices([&](SVOtherDB& store) { store.updataDatabase(notice); });
}

void RelationsManager::deleteOlderNotice(const SVNotification& notice) {
  writeOlderNotices([&](SVOtherDB& store) { store.deleteRecordFromDatabase(notice); });
}

void RelationsManager::deleteAllOlderNotices() {
  writeOlderNotices([](SVOtherDB& store) { store.deleteAllNotification(); });
}

}  // namespace relations
