#include "app/events/SVNotifacationCerter.h"

#include <functional>
#include <map>

#include "foundation/schema/SVUserInfoTabel.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/notice/SVNotificationCenter.h"
#include "request/session/SVController.h"
#include "request/session/SVUserController.h"

void SVNotifacationCerter::addNotificationWithName(const std::string& name,
                                                   const std::shared_ptr<rt::Object>& objects) {
  using Handler = void (SVNotifacationCerter::*)(const std::shared_ptr<rt::Object>&);
  static const std::map<std::string, Handler> kEventHandlers = {
      {kStartApp, &SVNotifacationCerter::doStartAppEvent},
      {kUserLogin, &SVNotifacationCerter::doUserLogin},
      {kUserLogout, &SVNotifacationCerter::doUserLogout},
      {kUserRelation, &SVNotifacationCerter::doReletion},
      {kSelectSchool, &SVNotifacationCerter::doSelectSchool},
      {kRegisterError, &SVNotifacationCerter::doLoingRegedit},
      {kSetDeviceToken, &SVNotifacationCerter::doSetDiviceToken},
      {kClearMemory, &SVNotifacationCerter::doClearMemory},
  };
  auto found = kEventHandlers.find(name);
  if (found != kEventHandlers.end()) (this->*found->second)(objects);
}

void SVNotifacationCerter::doStartAppEvent(const std::shared_ptr<rt::Object>& /*object*/) {
  // Turns the reminders on and records the first start only once, so a user
  // who switched a reminder off keeps it off at the next start.
  SVController::SObject()->applyFirstStartDefaults();
  SVNotificationCenter::sharedInstance()->addNotification();
}

void SVNotifacationCerter::doUserLogin(const std::shared_ptr<rt::Object>& object) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kUserLogin, object);
}

void SVNotifacationCerter::doReletion(const std::shared_ptr<rt::Object>& /*object*/) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kUserRelation);
}

void SVNotifacationCerter::doUserLogout(const std::shared_ptr<rt::Object>& /*object*/) {
  // The session ends before anyone hears of the logout: its end empties the
  // model cache and lets go of the other per-user stores.
  UserSession::endCurrent();
  rt::NotificationCenter::defaultCenter().postNotificationName(kUserLogout);
}

void SVNotifacationCerter::doSelectSchool(const std::shared_ptr<rt::Object>& /*object*/) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kSelectSchool);
}

void SVNotifacationCerter::doLoingRegedit(const std::shared_ptr<rt::Object>& /*object*/) {
  SVUserInfoTabel().deleteUserInfoTable();
  SVUserController::SObject()->removeUserDatas();
  UserSession::endCurrent();
}

void SVNotifacationCerter::doSetDiviceToken(const std::shared_ptr<rt::Object>& /*object*/) {}

void SVNotifacationCerter::doClearMemory(const std::shared_ptr<rt::Object>& /*object*/) {}
