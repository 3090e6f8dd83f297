#pragma once

// SVNotifacationCerter: the application's event centre. A session event is
// raised here by name; the centre does the work that belongs to the event and
// reposts the names that screens listen to on the default notification
// centre, synchronously, so their observers have run when the call returns:
//   "START_APP"       on the first start of the installation, the three
//                     reminder switches go on and the first start is
//                     recorded, so later starts keep the user's switches;
//                     then the relation-notice centre starts listening to
//                     the IM core's relation notices
//   "USER_LOGIN"      reposted with the same object
//   "USER_LOGOUT"     the model cache is emptied (memory and file), then
//                     "USER_LOGOUT" is reposted (no object)
//   "USER_RELATION"   reposted (no object): the root screen starts the
//                     relation synchronisation
//   "SELECT_SCHOOL"   reposted (no object): the chooser closes and the pages
//                     that depend on the school reload
//   "REGITER_ERROR"   every row of the user-information table is deleted and
//                     the stored user and login records are removed
//   "SET_DEVICETOKEN" nothing (the token is already stored)
//   "CLEARMEMORY"     nothing
// Other names are ignored. "REQUEST_SCHOOL" and "USER_FORCE_LOGOUT" are
// posted directly on the default centre by their senders, not here.
//
// One shared instance (SObject), reset with the singletons. Main thread only;
// nothing fails.

#include <memory>
#include <string>

#include "foundation/helpers/SVShare.h"

class SVNotifacationCerter : public ShareOf<SVNotifacationCerter> {
 public:
  static constexpr const char* kStartApp = "START_APP";
  static constexpr const char* kUserLogin = "USER_LOGIN";
  static constexpr const char* kUserRelation = "USER_RELATION";
  static constexpr const char* kUserLogout = "USER_LOGOUT";
  static constexpr const char* kSelectSchool = "SELECT_SCHOOL";
  static constexpr const char* kRegisterError = "REGITER_ERROR";
  static constexpr const char* kSetDeviceToken = "SET_DEVICETOKEN";
  static constexpr const char* kClearMemory = "CLEARMEMORY";

  std::string className() const override { return "SVNotifacationCerter"; }

  void addNotificationWithName(const std::string& name, const std::shared_ptr<rt::Object>& objects = nullptr);

  void doStartAppEvent(const std::shared_ptr<rt::Object>& object);
  void doUserLogin(const std::shared_ptr<rt::Object>& object);
  void doUserLogout(const std::shared_ptr<rt::Object>& object);
  void doReletion(const std::shared_ptr<rt::Object>& object);
  void doSelectSchool(const std::shared_ptr<rt::Object>& object);
  void doLoingRegedit(const std::shared_ptr<rt::Object>& object);
  void doSetDiviceToken(const std::shared_ptr<rt::Object>& object);
  void doClearMemory(const std::shared_ptr<rt::Object>& object);
};
