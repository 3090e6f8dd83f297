/*
 * Keeps the desk's stored apps and the back end in step. Pages are read from the store, while
 * refreshes, adds and removals go out through the request controller, whose replies come back to
 * the two delegate methods and are told apart by request type. Adds and removals change the store
 * before the back end answers; a refused add is undone, a refused removal is not.
 */
#include "apps/desk/DeskManager.h"

#include <algorithm>

#include "apps/appcentre/SVMDdataController.h"
#include "apps/desk/DeskEntries.h"
#include "apps/desk/SVMainApps.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The three outcomes share one notification name, so receivers tell them apart by the object's
// text.
void announce(const char* outcome) {
  rt::NotificationCenter::defaultCenter().postNotificationName(DeskManager::kAddNewAppSuccessed,
                                                               std::make_shared<DeskEditOutcome>(outcome));
}

}  // namespace

std::shared_ptr<DeskManager> DeskManager::create() {
  auto manager = std::make_shared<DeskManager>();
  manager->doRequest_ = SVMDdataController::create();
  // Set here and not in a constructor, since the shared pointer to the manager exists only once
  // make_shared has returned.
  manager->doRequest_->setDelegate(manager);
  return manager;
}

DeskManager::Pages DeskManager::loadNewDataFromDb() {
  auto store = SVMainApps::DbObject();
  const PeopleList arrayOfPerson = store->getAllPeople();
  Pages pages;
  const auto builtInCount = std::count_if(arrayOfPerson.begin(), arrayOfPerson.end(), [](const auto& p) {
    return p->usable == 1 && p->AppFrom == People::kPersonal;
  });
  // The limit is one less than the five entries of kBuiltInEntries, so it has to change when that
  // list does.
  if (builtInCount > 4) {
    PeopleList builtIns;
    PeopleList apps;
    for (const auto& p : arrayOfPerson) {
      // The school test comes first, so a school app with usable 1 is not taken for a built-in
      // entry.
      if (p->AppFrom == People::kSchool) {
        pages.school.push_back(p);
      } else if (p->usable == 1) {
        builtIns.push_back(p);
      } else {
        apps.push_back(p);
      }
    }
    // Built-in entries are created with the same indexNum of 1, so a stable sort is needed to keep
    // their stored order.
    std::stable_sort(builtIns.begin(), builtIns.end(),
                     [](const auto& a, const auto& b) { return a->indexNum < b->indexNum; });
    pages.personal = std::move(builtIns);
    pages.personal.insert(pages.personal.end(), apps.begin(), apps.end());
  } else {
    // First start: the built-in entries, stored where the store works.
    for (const auto& entry : desk::kBuiltInEntries) {
      auto people = desk::builtInPeople(entry);
      store->addPeople(*people);
      pages.personal.push_back(people);
    }
  }
  // The user's apps were appended behind the built-in entries, which leaves "更多" in the middle
  // until this call.
  desk::moveMoreToEnd(pages.personal);
  return pages;
}

DeskManager::PeopleList DeskManager::personalPage() {
  PeopleList list = SVMainApps::DbObject()->getPeopleDataFromDb(People::kPersonal);
  desk::moveMoreToEnd(list);
  return list;
}

DeskManager::PeopleList DeskManager::schoolPage() {
  return SVMainApps::DbObject()->getPeopleDataFromDb(People::kSchool);
}

void DeskManager::refreshAfterLogin() {
  // The table has to exist before the replies arrive, because they rewrite the store.
  SVMainApps::DbObject()->createTable();
  doRequest_->doGetPersonNewAppRequest(SVMDdataController::personAppQuery(), nullptr);
  refreshSchool();
}

void DeskManager::refreshSchool() {
  doRequest_->doGetSchoolNewAppRequest(SVMDdataController::schoolAppQuery(), nullptr);
}

void DeskManager::addNewApp(const People& app) {
  auto store = SVMainApps::DbObject();
  if (store->isappExistOfappId(app.appId, People::kPersonal)) return;
  // Works on a copy, so that the stored row and the request both carry status 1 while the caller's
  // object stays unchanged.
  People added = app;
  added.status = 1;
  store->addPeople(added);
  // The user info carries the entry itself, from which the reply handlers rebuild the app to hand
  // over or to take out again.
  doRequest_->doGetAppAddNewRequest(SVMDdataController::addAppQuery(added), SVMDdataController::addAppUserInfo(added));
}

void DeskManager::deleteApp(const People& app) {
  SVMainApps::DbObject()->deletePersonApp(app);
  doRequest_->doGetDeleteAppRequest(SVMDdataController::deleteAppQuery(app.appId));
}

void DeskManager::cancelRequests() { doRequest_->cancelRequests(); }

void DeskManager::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                     const RequestResult&) {
  if (!request) return;
  if (request->type() == 111 && onPersonalChanged) onPersonalChanged();
  if (request->type() == 112 && onSchoolChanged) onSchoolChanged();
  if (request->type() == 113) announce("deleteSuccess");
  if (request->type() == 120) {
    if (auto app = SVMDdataController::addedApp(userInfo); app && onAppAdded) onAppAdded(app);
    announce("addSuccess");
  }
}

void DeskManager::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                     const std::optional<rt::Status>&) {
  // Only a refused add is undone: its entry comes back in the user info, also
  // when no request could be sent at all.
  if (request && request->type() != 120) return;
  auto app = SVMDdataController::addedApp(userInfo);
  if (!app || app->appId.empty()) return;
  auto store = SVMainApps::DbObject();
  // If the app was removed while the request was under way, nothing is left to undo and no "error"
  // is announced.
  if (!store->isAppExistsWithAppId(app->appId)) return;
  store->deleteRecordFromDatabase(*app, People::kPersonal);
  announce("error");
}
