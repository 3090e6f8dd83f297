#include "app/events/SVNotifacationCerter.h"

#include "foundation/cache/SVCachedModel.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/notice/SVNotificationCenter.h"
#include "request/session/SVController.h"

void SVNotifacationCerter::addNotificationWithName(const std::string& name,
                                                   const std::shared_ptr<rt::Object>& objects) {
  if (name == kStartApp) {
    doStartAppEvent(objects);
  } else if (name == kUserRelation) {
    doReletion(objects);
  } else if (name == kUserLogout) {
    doUserLogout(objects);
  } else if (name == kSelectSchool) {
    doSelectSchool(objects);
  }
}

void SVNotifacationCerter::doStartAppEvent(const std::shared_ptr<rt::Object>& /*object*/) {
  auto settings = SVController::SObject();
  const auto marker = settings->SVFirstStart();
  if (!marker || marker->empty()) {
    settings->doShockRemind(true);
    settings->doSoundRemind(true);
    settings->doGroupmessageRemind(true);
  }
  // Made on first use, the notice centre observes the IM core's relation notices.
  SVNotificationCenter::sharedInstance();
}

void SVNotifacationCerter::doReletion(const std::shared_ptr<rt::Object>& /*object*/) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kUserRelation);
}

void SVNotifacationCerter::doUserLogout(const std::shared_ptr<rt::Object>& /*object*/) {
  SVCachedModel::clearCacheAll();
  rt::NotificationCenter::defaultCenter().postNotificationName(kUserLogout);
}

void SVNotifacationCerter::doSelectSchool(const std::shared_ptr<rt::Object>& /*object*/) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kSelectSchool);
}
