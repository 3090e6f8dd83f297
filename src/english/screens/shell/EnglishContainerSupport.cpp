/*
 * Turns the result of a container's repeated entry check into at most one visible reaction: a
 * guide pushed after a delay, or an alert about the wrong side. The route is tested before the
 * record, so a school without the module gets the guide whether or not a record came along.
 */
#include "english/screens/shell/EnglishContainerSupport.h"

#include <chrono>

#include "english/manager/EnglishManager.h"
#include "english/screens/guide/SVKEGuideController.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"

namespace {
constexpr long kWrongSideAlertTag = 111;
constexpr const char* kWrongSideMessage = "您进入端口错误，返回重新进入";
}  // namespace

void englishPushGuide(ui::ViewController& container, int type) {
  auto navigation = container.navigationController();
  if (!navigation) return;
  auto guide = ui::ViewController::make<SVKEGuideController>();
  guide->type = type;
  navigation->pushViewController(guide, true);
}

void englishHandleRepeatedCheck(const std::shared_ptr<ui::ViewController>& container,
                                const english::EntryResult& result, bool teacherSide) {
  using english::EntryRoute;
  if (result.route == EntryRoute::GuideNotOpened || result.route == EntryRoute::GuideApplying) {
    // Held weakly so that the wait does not keep a closed container alive; if it has gone after
    // the second, no guide is pushed.
    std::weak_ptr<ui::ViewController> weak = container;
    rt::performAfterDelay(weak, std::chrono::seconds(1), [weak] {
      if (auto alive = weak.lock()) englishPushGuide(*alive, 2);
    });
    return;
  }
  // Without a record there is no role to compare, so the check ends silently here.
  if (result.record.is_null()) return;
  const EntryRoute own = teacherSide ? EntryRoute::Teacher : EntryRoute::Student;
  // A missing role reads as 0, a pupil's.
  if (result.route == own) return;
  // The cast yields null for a container that is not an alert delegate; one that is can recognise
  // this alert by its tag.
  auto alert = ui::AlertView::create("", kWrongSideMessage,
                                     std::dynamic_pointer_cast<ui::AlertViewDelegate>(container), "确定");
  alert->setTag(kWrongSideAlertTag);
  alert->show();
}

void englishPlaceX(ui::View& view, double x) {
  ui::Rect frame = view.frame();
  frame.origin.x = x;
  view.setFrame(frame);
}
