#include "tools/crawler/Crawler.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/controllers/AppearanceObserver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/driver/VisiblePages.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"

namespace crawl {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// A queue idle this long after a tap that seemed to do nothing is quiet (the
// usual bound, 20 ms, is the settle default: replies from loopback arrive
// well within it).
constexpr auto kPatientQuiet = 300ms;
constexpr std::size_t kButtonsAnswered = 4;
constexpr int kFreshLooks = 8;
// Waits for a wait panel to go, or for a screen with nothing to touch to
// offer something, per visit of a screen.
constexpr int kPanelWaits = 3;
// Steps on one screen replayed to show an element again, at most.
constexpr std::size_t kShownBySteps = 4;
constexpr double kPictureScale = 2;
// How long a screen's picture waits for its web pages.
constexpr auto kPageWait = 10s;
// A page laid over a screen runs on this many frames before its picture.
constexpr int kPageFrames = 100;
constexpr auto kPageFrame = 20ms;

bool contains(const std::vector<std::shared_ptr<ui::ViewController>>& chain,
              const std::shared_ptr<ui::ViewController>& controller) {
  return std::find(chain.begin(), chain.end(), controller) != chain.end();
}

// A wait panel shown in the window: what it covers cannot be touched yet.
bool waitPanelShown(const std::shared_ptr<ui::View>& view) { return !ui::ProgressHUD::shownHUDsWithin(view).empty(); }

ActionRecord recordOf(std::string label, std::string effect) {
  ActionRecord record;
  record.label = std::move(label);
  record.effect = std::move(effect);
  return record;
}

// The classes of the controllers whose views are in the window and not
// hidden: the screen, those holding it, its children, and pages laid over it.
void addControllersInView(const std::shared_ptr<ui::View>& view, std::vector<std::string>& classes) {
  if (view->isHidden() || view->alpha() <= 0.01) return;
  if (auto* controller = dynamic_cast<ui::ViewController*>(view->ownerController().get())) {
    if (std::find(classes.begin(), classes.end(), controller->className()) == classes.end())
      classes.push_back(controller->className());
  }
  for (const auto& child : view->subviews()) addControllersInView(child, classes);
}

// Adds to `shown` the controllers in the window now and those that appeared
// meanwhile, however briefly.
void addShown(const std::shared_ptr<ui::Window>& window, std::vector<std::string>& shown,
              const std::vector<std::string>& appeared) {
  if (window) addControllersInView(window, shown);
  for (const auto& name : appeared) {
    if (std::find(shown.begin(), shown.end(), name) == shown.end()) shown.push_back(name);
  }
}

// Of the controllers that appeared during an action, those gone again.
std::vector<std::string> goneAgain(const std::shared_ptr<ui::Window>& window, const std::vector<std::string>& appeared) {
  std::vector<std::string> inView;
  if (window) addControllersInView(window, inView);
  std::vector<std::string> gone;
  for (const auto& name : appeared) {
    if (std::find(inView.begin(), inView.end(), name) == inView.end()) gone.push_back(name);
  }
  return gone;
}

std::string fileNameFor(std::size_t index, const std::string& className) {
  return fmt::format("screens/{:03}-{}.png", index, className);
}

// The views shown over the whole window that the screen, or nobody, laid
// there and no controller owns: pages a screen lays over itself (a
// recording's replay), which a person sees as a screen of their own. Views
// of another controller's (a browser laid over the window) go with it.
void addPagesIn(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Window>& window,
                const ui::Responder* screen, bool screensOwn, std::vector<std::shared_ptr<ui::View>>& pages) {
  if (view->isHidden() || view->alpha() <= 0.01) return;
  if (auto owner = view->ownerController()) {
    screensOwn = owner.get() == screen;
  } else if (view != window && screensOwn &&
             view->convertRectToView(view->bounds(), window).containsRect(window->bounds())) {
    pages.push_back(view);
  }
  for (const auto& child : view->subviews()) addPagesIn(child, window, screen, screensOwn, pages);
}

std::vector<std::shared_ptr<ui::View>> pagesIn(const std::shared_ptr<ui::Window>& window,
                                               const std::shared_ptr<ui::ViewController>& screen) {
  std::vector<std::shared_ptr<ui::View>> pages;
  if (window) addPagesIn(window, window, screen.get(), true, pages);
  return pages;
}

}  // namespace

Crawler::Crawler(std::shared_ptr<ui::Window> window, WorldProbe probe, const KnownGaps& gaps, CrawlOptions options)
    : window_(std::move(window)),
      probe_(std::move(probe)),
      gaps_(gaps),
      options_(std::move(options)),
      navigator_(window_, options_.tabs, options_.typedTexts, [this] { glimpse(); }) {
  // Screens are recorded as they appear, not only as the crawler finds them
  // after an action: one may open and close within it.
  ui::setAppearanceObserver([this](const ui::ViewController& shown) {
    appearing_.push_back(shown.className());
    appeared_.insert(shown.className());
  });
}

Crawler::~Crawler() { ui::setAppearanceObserver({}); }

std::vector<std::string> Crawler::takeAppearing() {
  std::vector<std::string> taken;
  for (auto& name : appearing_) {
    if (std::find(taken.begin(), taken.end(), name) == taken.end()) taken.push_back(std::move(name));
  }
  appearing_.clear();
  return taken;
}

std::size_t Crawler::faultCount() const {
  std::size_t count = 0;
  for (const auto& screen : screens_) {
    for (const auto& action : screen.actions) count += !action.fault.empty();
    for (const auto& flaw : screen.flaws) count += !flaw.fault.empty();
  }
  return count;
}

void Crawler::crawl() {
  started_ = SteadyClock::now();
  (void)rt::takeMissedClassNames();
  navigator_.rememberLaunchScreen();
  std::vector<int> tabs = options_.startTabs;
  if (tabs.empty()) {
    for (int tab = 0; tab < static_cast<int>(options_.tabs.size()); ++tab) tabs.push_back(tab);
  }
  for (const int tab : tabs) {
    if (outOfBounds()) break;
    if (tab < 0 || tab >= static_cast<int>(options_.tabs.size())) {
      startFailure_ = fmt::format("there is no tab {} (the client shows {})", tab, options_.tabs.size());
      return;
    }
    navigator_.resetToTab(tab);
    Route route;
    route.tab = tab;
    int depth = 0;
    if (!walkToStart(route, depth)) return;
    enter(route, depth);
  }
}

bool Crawler::crawlsFrom(const Route& route) const {
  if (!route.steps.empty()) return true;
  if (!options_.startSteps.empty()) return false;
  return options_.startTabs.empty() ||
         std::find(options_.startTabs.begin(), options_.startTabs.end(), route.tab) != options_.startTabs.end();
}

bool Crawler::walkToStart(Route& route, int& depth) {
  for (const auto& wanted : options_.startSteps) {
    const auto matches = [&](const Element& element) {
      return element.label == wanted || element.label.find('"' + wanted + '"') != std::string::npos;
    };
    auto elements = screenElements(window_);
    auto found = std::find_if(elements.begin(), elements.end(), matches);
    // A list still loading on a busy machine shows its row later: a person
    // waits for it, as long as a hang takes.
    const auto deadline = SteadyClock::now() + Navigator::kHangBound;
    while (found == elements.end() && SteadyClock::now() < deadline) {
      rt::RunLoop::main().drain();
      std::this_thread::sleep_for(20ms);
      elements = screenElements(window_);
      found = std::find_if(elements.begin(), elements.end(), matches);
    }
    const auto chain = visibleChain(window_);
    if (found == elements.end() || chain.empty()) {
      startFailure_ = fmt::format("the start step \"{}\" is not on {}", wanted,
                                  chain.empty() ? std::string("the window") : screenName(*chain.back()));
      return false;
    }
    const AppState before = readAppState(window_, probe_);
    performElement(window_, *found, options_.typedTexts);
    if (!navigator_.settle()) {
      startFailure_ = fmt::format("the client was still busy {} s after the start step \"{}\"", Navigator::kHangBound.count(),
                                  found->label);
      return false;
    }
    (void)rt::takeMissedClassNames();
    const auto now = visibleChain(window_);
    if (!now.empty() && now.back() != before.screen() && !contains(before.stacked, now.back())) ++depth;
    route.steps.push_back({found->key, found->label, std::nullopt});
  }
  return true;
}

bool Crawler::outOfBounds() {
  if (!stoppedEarly_.empty()) return true;
  if (actions_ >= options_.maxActions) {
    stoppedEarly_ = fmt::format("the bound of {} actions was reached", options_.maxActions);
  } else if (options_.maxFaults > 0 && faultCount() >= options_.maxFaults) {
    stoppedEarly_ = fmt::format("the bound of {} faults was reached", options_.maxFaults);
  } else if (SteadyClock::now() - started_ > options_.timeBound) {
    stoppedEarly_ = fmt::format("the time bound of {} s was reached", options_.timeBound.count());
  }
  return !stoppedEarly_.empty();
}


std::size_t Crawler::keep(std::size_t index, ActionRecord record, bool settled) {
  if (!settled) {
    record.fault += (record.fault.empty() ? "" : "; ") +
                    fmt::format("hang: the client was still busy {} s after it", Navigator::kHangBound.count());
  }
  std::cout << fmt::format("  {} -> {}{}\n", record.label, record.effect,
                           record.fault.empty() ? "" : "  FAULT: " + record.fault)
            << std::flush;
  screens_[index].actions.push_back(std::move(record));
  return screens_[index].actions.size() - 1;
}
void Crawler::glimpse() {
  const auto began = SteadyClock::now();
  auto seen = transientFlaws(window_, options_.vocabulary.get());
  checkSeconds_ += std::chrono::duration<double>(SteadyClock::now() - began).count();
  glimpsed_.insert(glimpsed_.end(), std::make_move_iterator(seen.begin()), std::make_move_iterator(seen.end()));
}

void Crawler::noteFlaws(std::size_t index, const std::vector<ScreenFlaw>& flaws) {
  auto& record = screens_[index];
  std::vector<ScreenFlaw> all = flaws;
  all.insert(all.end(), glimpsed_.begin(), glimpsed_.end());
  glimpsed_.clear();
  for (const auto& flaw : all) {
    if (std::any_of(record.flaws.begin(), record.flaws.end(),
                    [&](const ActionRecord& known) { return known.label == flaw.control; }))
      continue;
    ActionRecord found = recordOf(flaw.control, flaw.why);
    if (const auto* gap = gaps_.match(record.className, flaw.control)) {
      found.passed = fmt::format("({}) {}", gap->reason, gap->why);
    } else {
      found.fault = flaw.why;
      std::cout << fmt::format("  FAULT {}: {}\n", found.label, found.fault);
    }
    record.flaws.push_back(std::move(found));
  }
}

std::vector<std::string> Crawler::routeLabels(const Route& route) const {
  std::vector<std::string> labels{fmt::format("tab \"{}\"", options_.tabs.at(static_cast<std::size_t>(route.tab)))};
  for (const auto& step : route.steps) labels.push_back(step.label);
  return labels;
}

int Crawler::enter(const Route& given, int depth) {
  const auto chain = visibleChain(window_);
  if (chain.empty()) return -1;
  const auto screen = chain.back();
  // A tab's first screen, however reached, is reached again by its tab.
  Route route = given;
  if (auto tabs = tabsOf(window_)) {
    const auto& roots = tabs->viewControllers();
    for (std::size_t tab = 0; tab < roots.size(); ++tab) {
      auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(roots[tab]);
      if (navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front() == screen) {
        route = Route{static_cast<int>(tab), {}};
        depth = 0;
      }
    }
  }
  const std::string name = screenName(*screen);
  if (auto known = screenIndex_.find(name); known != screenIndex_.end()) return static_cast<int>(known->second);
  if (!crawlsFrom(route)) return -1;
  if (titlesExplored_[screen->className()] >= options_.titlesPerClass) return -1;
  ++titlesExplored_[screen->className()];

  const std::size_t index = screens_.size();
  ScreenRecord record;
  record.name = name;
  record.className = screen->className();
  addControllersInView(window_, record.shownWith);
  record.route = routeLabels(route);
  record.picture = fileNameFor(index, record.className);
  // Web pages load in the engine's processes: the picture waits for them.
  if (!ui::waitForVisiblePages(window_, kPageWait))
    std::cout << "warning: a web page of " << name << " was still loading when its picture was taken\n";
  const auto picturePath = options_.atlasFolder / record.picture;
  std::error_code error;
  std::filesystem::create_directories(picturePath.parent_path(), error);
  ScreenLook look;
  look.vocabulary = options_.vocabulary.get();
  look.typedSince = typedSince_;
  look.now = rt::Clock::shared().wallNow();
  std::map<std::string, std::string> names;
  if (options_.knownNames) {
    names = options_.knownNames();
    look.namesById = &names;
  }
  if (auto drawn = ui::ScreenRenderer::render(*window_, kPictureScale); !drawn.ok()) {
    std::cout << "warning: " << drawn.status().message() << "\n";
  } else {
    look.picture = *drawn;
    if (auto written = look.picture->writePng(picturePath.string()); !written.ok())
      std::cout << "warning: " << written.message() << "\n";
  }
  // What settled before the screen was drawn is the opening action's.
  glimpsed_.clear();
  screens_.push_back(std::move(record));
  screenIndex_[name] = index;
  std::cout << fmt::format("screen {}: {} (route: {} steps) at {:.1f} s\n", index, name, route.steps.size(),
                           std::chrono::duration<double>(SteadyClock::now() - started_).count())
            << std::flush;
  const auto judging = SteadyClock::now();
  const auto flaws = screenFlaws(window_, look);
  checkSeconds_ += std::chrono::duration<double>(SteadyClock::now() - judging).count();
  noteFlaws(index, flaws);
  explore(route, depth, index);
  return static_cast<int>(index);
}

void Crawler::explore(const Route& route, int depth, std::size_t index) {
  auto screen = visibleChain(window_).back();
  // Views that screens above lay over the window (a picker's chosen strip)
  // go with them when the crawler comes back without their back button.
  std::set<const ui::View*> overWindow;
  for (const auto& view : window_->subviews()) overWindow.insert(view.get());
  // A screen presented again on the way back has a new view of its own in
  // the window: it stays.
  auto clearOverlays = [&] {
    std::set<const ui::View*> presented;
    for (const auto& controller : visibleChain(window_)) {
      if (controller->isViewLoaded()) presented.insert(controller->view().get());
    }
    const auto subviews = window_->subviews();
    for (const auto& view : subviews) {
      if (!overWindow.count(view.get()) && !presented.count(view.get())) view->removeFromSuperview();
    }
  };
  std::set<std::string> tried;
  // Elements not done yet, with the steps on this screen that showed them
  // (a pop-up's items after the button that opens it).
  std::map<std::string, std::vector<Step>> pending;
  std::vector<Step> shownBy;
  // The rows done per kind: a long list is scrolled through, but only the
  // first few rows of each kind are done.
  std::map<std::string, std::set<std::string>> rowsDone;
  auto beyondItsKind = [&](const Element& element) {
    if (element.group.empty() || element.row.empty()) return false;
    const auto& rows = rowsDone[element.group];
    return !rows.count(element.row) && rows.size() >= static_cast<std::size_t>(kRowsPerGroup);
  };
  // A row swiped open: its table's next tap would only close it, so only
  // what the swipe showed is done before the screen is shown again as it
  // was (the elements seen before the swipe, by their keys).
  std::optional<std::set<std::string>> beforeSwipe;
  std::weak_ptr<ui::TableView> swipedTable;
  int freshLooks = 0;
  int panelWaits = 0;
  while (!outOfBounds()) {
    const auto chain = visibleChain(window_);
    if (chain.empty() || chain.back() != screen || !topModal().buttons.empty()) {
      screen = navigator_.returnTo(screen, route);
      shownBy.clear();
      beforeSwipe.reset();
      if (!screen) break;
      clearOverlays();
    }
    const auto elements = screenElements(window_);
    for (const auto& element : elements) {
      if (beyondItsKind(element)) tried.insert(element.key);
      if (!tried.count(element.key)) pending.emplace(element.key, shownBy);
    }
    auto doable = [&](const Element& element) {
      return !tried.count(element.key) && !(beforeSwipe && beforeSwipe->count(element.key));
    };
    const auto next = std::find_if(elements.begin(), elements.end(), doable);
    if (next == elements.end() && beforeSwipe) {
      // Closed as the table closes it; a delete button may open under
      // another view, out of reach, with the table swiped open all the same.
      beforeSwipe.reset();
      if (auto table = swipedTable.lock(); table && table->isEditing()) {
        table->setEditing(false, false);
        navigator_.settle();
      }
      continue;
    }
    if (next == elements.end()) {
      // A wait panel covers the rest, or nothing can be touched while work
      // goes on that the stand-in's HTTP log does not show (a sign-in over
      // the IM link): a person waits, as long as a hang takes, and looks again.
      const auto busy = [this] { return waitPanelShown(window_) || screenElements(window_).empty(); };
      if ((waitPanelShown(window_) || elements.empty()) && panelWaits < kPanelWaits) {
        ++panelWaits;
        // Each settle lets the clock step on, for work that ends after a delay.
        const auto deadline = SteadyClock::now() + Navigator::kHangBound;
        while (busy() && SteadyClock::now() < deadline) navigator_.settle();
        continue;
      }
      // The keyboard may cover the rest (a form's lower buttons): a person
      // puts it away and looks again.
      if (auto responder = ui::Responder::currentFirstResponder()) {
        responder->resignFirstResponder();
        navigator_.settle();
        continue;
      }
      // Elements seen in another state of the screen: that state again, by
      // the route and the steps that showed them.
      if (pending.empty() || freshLooks >= kFreshLooks) break;
      ++freshLooks;
      const auto [key, steps] = *pending.begin();
      Route again = route;
      again.steps.insert(again.steps.end(), steps.begin(), steps.end());
      screen = navigator_.replay(again);
      shownBy = steps;
      if (!screen || screenName(*screen) != screens_[index].name) break;
      const auto now = screenElements(window_);
      if (std::none_of(now.begin(), now.end(), [&](const Element& e) { return e.key == key; })) {
        tried.insert(key);  // not to be seen again
        pending.erase(key);
      }
      continue;
    }
    const Element element = *next;
    tried.insert(element.key);
    pending.erase(element.key);
    if (!element.row.empty()) rowsDone[element.group].insert(element.row);
    std::set<std::string> keysBefore;
    std::shared_ptr<ui::TableView> table;
    if (element.gesture == Gesture::SwipeLeft) {
      for (const auto& shown : elements) keysBefore.insert(shown.key);
      for (auto view = element.view.lock(); view && !table; view = view->superview())
        table = std::dynamic_pointer_cast<ui::TableView>(view);
      // A table editing already is not swiped open, and is left as it is.
      if (table && table->isEditing()) table.reset();
    }
    // What was typed on the screen stays part of the way to what it showed
    // (a search's result row and the screens it opens): only typing again
    // shows it again.
    Route here = route;
    for (const auto& step : shownBy) {
      if (step.key.starts_with("type:")) here.steps.push_back(step);
    }
    const bool changed = act(element, here, depth, index);
    if (changed && element.gesture == Gesture::SwipeLeft) {
      beforeSwipe = std::move(keysBefore);
      swipedTable = table;
    } else if (changed && shownBy.size() < kShownBySteps) {
      shownBy.push_back({element.key, element.label, std::nullopt});
    }
  }
}

std::string Crawler::effectOf(const AppState& before, const AppState& after, const std::vector<std::string>& missed,
                              const std::vector<std::string>& inPassing) const {
  std::vector<std::string> parts;
  for (const auto& name : missed) parts.push_back("asked for the unregistered screen " + name);
  const auto was = before.screen();
  const auto now = after.screen();
  if (after.tab != before.tab && after.tab >= 0 && after.tab < static_cast<int>(options_.tabs.size()))
    parts.push_back(fmt::format("switched to tab \"{}\"", options_.tabs[static_cast<std::size_t>(after.tab)]));
  bool moved = false;
  if (now && now != was) {
    moved = true;
    parts.push_back((contains(before.stacked, now) ? "went back to " : "opened ") + screenName(*now));
  }
  if (!after.modal.empty() && after.modal != before.modal) {
    moved = true;
    parts.push_back("showed " + after.modal);
  }
  if (after.http > before.http && probe_.httpCallsFrom) {
    std::vector<std::string> calls;
    for (const auto& call : probe_.httpCallsFrom(before.http)) {
      if (std::find(calls.begin(), calls.end(), call) == calls.end()) calls.push_back(call);
    }
    std::string text;
    for (std::size_t i = 0; i < calls.size() && i < 4; ++i) text += (i ? ", " : "") + calls[i];
    if (calls.size() > 4) text += fmt::format(" and {} more", calls.size() - 4);
    parts.push_back("sent " + text);
  }
  if (!inPassing.empty()) {
    std::string names;
    for (const auto& name : inPassing) names += (names.empty() ? "" : ", ") + name;
    parts.push_back("showed in passing " + names);
  }
  if (after.im > before.im) parts.push_back(fmt::format("sent {} IM frame(s)", after.im - before.im));
  if (after.stores != before.stores) parts.push_back("wrote a store");
  if (!moved && after.shown != before.shown) parts.push_back("changed what is shown");
  if (parts.empty()) return "nothing";
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

void Crawler::pictureLaidPages(const std::vector<const ui::View*>& pagesBefore, std::size_t index,
                               ActionRecord& record) {
  const auto chain = visibleChain(window_);
  const auto pages = pagesIn(window_, chain.empty() ? nullptr : chain.back());
  std::set<const ui::View*> fresh;
  for (const auto& page : pages) {
    if (std::find(pagesBefore.begin(), pagesBefore.end(), page.get()) == pagesBefore.end()) fresh.insert(page.get());
  }
  for (const auto& page : pages) {
    if (!fresh.count(page.get())) continue;
    // The outermost new page only: its own subviews cover the window too.
    bool inner = false;
    for (auto at = page->superview(); at && !inner; at = at->superview()) inner = fresh.count(at.get()) > 0;
    if (inner) continue;
    record.effect += "; laid " + page->className() + " over the screen";
    if (!pagesPictured_.insert(fmt::format("{}/{}", index, page->className())).second) continue;
    // A page that moves (a replay draws a stroke's point per 20 ms tick) is
    // pictured as a person watching it a moment sees it: the clock runs on
    // in frame steps, each firing what fell due.
    if (rt::Clock::shared().isManual()) {
      for (int frame = 0; frame < kPageFrames; ++frame) {
        rt::Clock::shared().advance(kPageFrame);
        rt::RunLoop::main().drain();
      }
      navigator_.settle();
    }
    const std::string file = fmt::format("screens/{:03}-{}-{}.png", index, screens_[index].className,
                                         page->className());
    auto drawn = ui::ScreenRenderer::render(*window_, kPictureScale);
    if (drawn.ok() && (*drawn)->writePng((options_.atlasFolder / file).string()).ok()) {
      record.picture = file;
      std::cout << "  page " << page->className() << " over " << screens_[index].name << ": " << file << "\n";
    } else {
      std::cout << "warning: cannot picture " << page->className() << "\n";
    }
  }
}

void Crawler::judge(ActionRecord& record, const std::string& screenClass, bool nothingIsFault,
                    const std::vector<std::string>& missed) {
  auto weigh = [&](const std::string& control, const std::string& why) {
    if (const auto* gap = gaps_.match(screenClass, control)) {
      record.passed += fmt::format("{}({}) {}", record.passed.empty() ? "" : "; ", gap->reason, gap->why);
    } else {
      record.fault += (record.fault.empty() ? "" : "; ") + why;
    }
  };
  for (const auto& name : missed) weigh("opens " + name, "asks for the unregistered screen " + name);
  if (nothingIsFault && record.effect == "nothing") weigh(record.label, "does nothing");
}

bool Crawler::act(const Element& element, const Route& route, int depth, std::size_t index) {
  ++actions_;
  const std::string screenClass = screens_[index].className;
  const AppState before = readAppState(window_, probe_);
  glimpsed_.clear();
  if (element.gesture == Gesture::Type && !typedSince_) typedSince_ = rt::Clock::shared().wallNow();
  (void)takeAppearing();
  std::vector<const ui::View*> pagesBefore;
  for (const auto& page : pagesIn(window_, before.screen())) pagesBefore.push_back(page.get());
  performElement(window_, element, options_.typedTexts);
  const bool settled = navigator_.settle();
  auto missed = rt::takeMissedClassNames();
  AppState after = readAppState(window_, probe_);
  auto appeared = takeAppearing();
  std::string effect = effectOf(before, after, missed, goneAgain(window_, appeared));
  if (effect == "nothing" && settled) {
    // Work handed to another queue may answer late on a loaded machine: a
    // longer wait before a tap is taken for one that does nothing.
    navigator_.settle(kPatientQuiet);
    missed = rt::takeMissedClassNames();
    after = readAppState(window_, probe_);
    for (auto& name : takeAppearing()) {
      if (std::find(appeared.begin(), appeared.end(), name) == appeared.end()) appeared.push_back(std::move(name));
    }
    effect = effectOf(before, after, missed, goneAgain(window_, appeared));
  }
  addShown(window_, screens_[index].shownWith, appeared);

  noteFlaws(index, {});
  ActionRecord record = recordOf(element.label, effect);
  if (settled && after.screen() == before.screen() && after.modal.empty())
    pictureLaidPages(pagesBefore, index, record);
  const bool tapLike = element.gesture == Gesture::Tap || element.gesture == Gesture::LongPress;
  judge(record, screenClass, tapLike, missed);
  const std::size_t at = keep(index, record, settled);
  if (!settled) {
    navigator_.resetToTab(route.tab);
    return false;
  }
  if (!after.modal.empty() && after.modal != before.modal) {
    answerEachButton(element, route, depth, index);
    return false;
  }
  const auto now = after.screen();
  if (now && now != before.screen() && !contains(before.stacked, now)) {
    if (depth >= options_.maxDepth) {
      if (auto known = screenIndex_.find(screenName(*now)); known != screenIndex_.end())
        screens_[index].actions[at].opened = static_cast<int>(known->second);
      return false;
    }
    Route child = route;
    child.steps.push_back({element.key, element.label, std::nullopt});
    const int opened = enter(child, depth + 1);
    screens_[index].actions[at].opened = opened;
    return false;
  }
  return now == before.screen() && after.shown != before.shown;
}

void Crawler::answerEachButton(const Element& element, const Route& route, int depth, std::size_t index) {
  const std::string screenClass = screens_[index].className;
  const auto screen = visibleChain(window_).back();
  const ModalView first = topModal();
  const std::size_t count = std::min(first.buttons.size(), kButtonsAnswered);
  for (std::size_t button = 0; button < count && !outOfBounds(); ++button) {
    if (button > 0) {
      // The same element again, for the modal's next button.
      if (!navigator_.returnTo(screen, route)) break;
      const auto elements = screenElements(window_);
      const auto again = std::find_if(elements.begin(), elements.end(),
                                      [&](const Element& e) { return e.key == element.key; });
      if (again == elements.end()) break;
      performElement(window_, *again, options_.typedTexts);
      navigator_.settle();
      (void)rt::takeMissedClassNames();
      if (topModal().buttons.size() <= button) break;
    }
    ++actions_;
    const AppState before = readAppState(window_, probe_);
    const ModalView modal = topModal();
    glimpsed_.clear();
    (void)takeAppearing();
    crawl::answerModal(button);
    const bool settled = navigator_.settle();
    noteFlaws(index, {});
    const auto missed = rt::takeMissedClassNames();
    const AppState after = readAppState(window_, probe_);
    const auto appeared = takeAppearing();
    addShown(window_, screens_[index].shownWith, appeared);
    ActionRecord record = recordOf(fmt::format("{}, then \"{}\" [{}] \"{}\"", element.label, modal.title, button,
                                               modal.buttons[button]),
                                   effectOf(before, after, missed, goneAgain(window_, appeared)));
    judge(record, screenClass, false, missed);
    const std::size_t at = keep(index, record, settled);
    closeModals();
    if (!settled) {
      navigator_.resetToTab(route.tab);
      return;
    }
    const auto now = after.screen();
    if (now && now != before.screen() && !contains(before.stacked, now) && depth < options_.maxDepth) {
      Route child = route;
      child.steps.push_back({element.key, screens_[index].actions[at].label, button});
      screens_[index].actions[at].opened = enter(child, depth + 1);
    }
  }
}

}  // namespace crawl
