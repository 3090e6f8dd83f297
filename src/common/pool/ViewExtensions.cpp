/*
 * Keeps one map from identifier to weak view references and answers requests from it. Lookups go
 * through viewPoolList, which prunes expired entries first, so the callers count and choose among
 * live views. Whether a view is free is read from its superview at that moment; the pool stores no
 * flag for it.
 */
#include "common/pool/ViewExtensions.h"

#include <map>
#include <optional>
#include <vector>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Screen.h"

namespace {

// The single pool instance, reached through slot(), which arms the reset hook before handing the
// pool out.
struct ViewPoolSlot {
  // Identifier -> views in the order they were registered; none while the
  // pool has not been made or was removed.
  std::optional<std::map<std::string, std::vector<std::weak_ptr<ui::View>>>> pool;
  rt::ResetHook resetHook{[] { slot().pool.reset(); }};

  static ViewPoolSlot& slot() {
    auto& s = rt::untilExit<ViewPoolSlot>();
    s.resetHook.arm();
    return s;
  }
};

// The identifier's list without its expired entries; nullptr when missing.
std::vector<std::weak_ptr<ui::View>>* viewPoolList(const std::string& reuseIdentifier) {
  auto& pool = ViewPoolSlot::slot().pool;
  if (!pool) return nullptr;
  auto it = pool->find(reuseIdentifier);
  if (it == pool->end()) return nullptr;
  // A list whose views have all expired stays in the map as an empty list, so callers check for
  // empty as well as for nullptr.
  std::erase_if(it->second, [](const std::weak_ptr<ui::View>& entry) { return entry.expired(); });
  return &it->second;
}

// Takes the earliest registered free view. Handing it out does not mark it: until the caller gives
// it a superview, the next request answers the same view.
std::shared_ptr<ui::View> viewPoolFirstFree(const std::vector<std::weak_ptr<ui::View>>& list) {
  for (const auto& entry : list) {
    auto view = entry.lock();
    if (view && !view->superview()) return view;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<ui::View> ViewExtensions::registerView(const std::shared_ptr<ui::View>& made,
                                                       const std::string& reuseIdentifier) {
  auto& pool = ViewPoolSlot::slot().pool;
  if (!pool) pool.emplace();
  auto* list = viewPoolList(reuseIdentifier);
  // A free view wins and `made` is not registered. With every view in use, `made` joins the list;
  // a missing or empty list is replaced by one holding just `made`.
  if (list && !list->empty()) {
    if (auto free = viewPoolFirstFree(*list)) return free;
    list->push_back(made);
    return made;
  }
  (*pool)[reuseIdentifier] = {made};
  return made;
}

std::shared_ptr<ui::View> ViewExtensions::dequeueReusableViewWithIdentifier(const std::string& reuseIdentifier) {
  auto* list = viewPoolList(reuseIdentifier);
  return list ? viewPoolFirstFree(*list) : nullptr;
}

std::shared_ptr<ui::View> ViewExtensions::firstView(const std::string& reuseIdentifier) {
  auto* list = viewPoolList(reuseIdentifier);
  return list && !list->empty() ? list->front().lock() : nullptr;
}

// Only the weak references go; views that others own live on, but can no longer be dequeued.
void ViewExtensions::removeReusableViews() { ViewPoolSlot::slot().pool.reset(); }

void ViewExtensions::removeReusableViewWithIdentifier(const std::string& reuseIdentifier) {
  auto& pool = ViewPoolSlot::slot().pool;
  if (pool && !pool->empty()) pool->erase(reuseIdentifier);
}

std::size_t ViewExtensions::numberOfReusableViews(const std::string& reuseIdentifier) {
  auto* list = viewPoolList(reuseIdentifier);
  return list ? list->size() : 0;
}

std::shared_ptr<ui::Image> ViewExtensions::contents(const std::shared_ptr<ui::View>& view) {
  if (!view) return nullptr;
  // The alpha is raised for the drawing alone and put back once the image is made, so a faded view
  // keeps its look on screen.
  const double alpha = view->alpha();
  view->setAlpha(1);
  ui::GraphicsContext context(view->bounds().size, ui::Screen::mainScreen().scale(), false);
  view->renderInContext(context);
  auto image = context.makeImage();
  view->setAlpha(alpha);
  return image;
}
