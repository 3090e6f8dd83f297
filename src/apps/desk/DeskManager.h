#pragma once

// DeskManager: the study desk's data work. It reads the desk's two pages
// from the desk-app store (creating the built-in entries on a first start),
// refreshes the store from the back end after a login or a change of school
// (requests 111 and 112 through SVMDdataController, which rewrites the store)
// and tells its owner which page to read again. Failed refreshes leave the
// store and the pages as they were and are not reported.
//
// Made by create() and owned by the desk; main queue only. The callbacks
// run on the main queue, never after the manager is gone.

#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "apps/desk/People.h"
#include "platform/runtime/core/Object.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVMDdataController;

// The object of "svMainAppAddNewAppSuccessed": "addSuccess", "deleteSuccess"
// or "error".
class DeskEditOutcome : public rt::Object {
 public:
  explicit DeskEditOutcome(std::string text) : text(std::move(text)) {}
  std::string className() const override { return "DeskEditOutcome"; }
  const std::string text;
};

class DeskManager : public SVRequestControllerDelegate, public std::enable_shared_from_this<DeskManager> {
 public:
  using PeopleList = std::vector<std::shared_ptr<People>>;
  struct Pages {
    PeopleList personal;  // built-in entries by indexNum, the user's apps, "更多" last
    PeopleList school;
  };

  static std::shared_ptr<DeskManager> create();

  // Both pages from the store; the built-in entries are made (and stored)
  // when fewer than five are stored.
  Pages loadNewDataFromDb();
  // The personal page as the store holds it (after a refresh or a removal).
  PeopleList personalPage();
  PeopleList schoolPage();

  // After a login: the table made when missing, then both lists asked for.
  void refreshAfterLogin();
  // The school's list asked for again.
  void refreshSchool();
  // An app chosen in the app centre: stored at once and recorded with the
  // back end (120); nothing when the desk holds it already. Accepted, it is
  // handed to onAppAdded; refused (also for want of a network), its stored
  // rows go again. Either outcome is announced with
  // "svMainAppAddNewAppSuccessed" ("addSuccess" or "error").
  void addNewApp(const People& app);
  // An app removed: its personal rows go at once and the back end is told
  // (113); its acceptance is announced with "deleteSuccess".
  void deleteApp(const People& app);

  // Drops the requests still on their way.
  void cancelRequests();

  // Called after a list reply rewrote the store.
  std::function<void()> onPersonalChanged;
  std::function<void()> onSchoolChanged;
  // An added app the back end accepted.
  std::function<void(const std::shared_ptr<People>&)> onAppAdded;

  static constexpr const char* kAddNewAppSuccessed = "svMainAppAddNewAppSuccessed";

  const std::shared_ptr<SVMDdataController>& doRequest() const { return doRequest_; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  std::shared_ptr<SVMDdataController> doRequest_;
};
