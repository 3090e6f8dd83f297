#pragma once

// SVNotifacationCerter: the application's event centre. A session event is
// raised here by name; the centre does the work that belongs to the event and
// reposts the names that screens listen to on the default notification
// centre, synchronously, so their observers have run when the call returns:
//   "START_APP"     without the first-start marker, the three reminder
//                   switches go on; then the relation-notice centre starts
//                   listening to the IM core's relation notices
//   "USER_RELATION" reposted (no object): the root screen starts the
//                   relation synchronisation
//   "USER_LOGOUT"   the model cache is emptied (memory and file), then
//                   "USER_LOGOUT" is reposted (no object)
//   "SELECT_SCHOOL" reposted (no object): the chooser closes and the pages
//                   that depend on the school reload
// Other names are ignored.
//
// One shared instance (SObject), reset with the singletons. Main thread only;
// nothing fails.

#include <memory>
#include <string>

#include "foundation/helpers/SVShare.h"

class SVNotifacationCerter : public SVShareOf<SVNotifacationCerter> {
 public:
  static constexpr const char* kStartApp = "START_APP";
  static constexpr const char* kUserRelation = "USER_RELATION";
  static constexpr const char* kUserLogout = "USER_LOGOUT";
  static constexpr const char* kSelectSchool = "SELECT_SCHOOL";

  std::string className() const override { return "SVNotifacationCerter"; }

  void addNotificationWithName(const std::string& name, const std::shared_ptr<rt::Object>& objects = nullptr);

  void doStartAppEvent(const std::shared_ptr<rt::Object>& object);
  void doReletion(const std::shared_ptr<rt::Object>& object);
  void doUserLogout(const std::shared_ptr<rt::Object>& object);
  void doSelectSchool(const std::shared_ptr<rt::Object>& object);
};
