#pragma once

// Crawler: visits every screen reachable from the tabs of a signed-in client
// within a bounded depth, number of actions and time. On each screen it does
// every element (ScreenElements) once, sees what it did (AppState), answers
// each alert, sheet and edit menu it shows with each of its buttons, enters
// each new screen it opens, and comes back (popping, dismissing, or replaying
// the route from the tab when the way back is lost). A row swiped open has
// only what the swipe showed done before the screen is shown as it was. A screen is explored
// once per class and title, by the first route that reaches it; a class is
// explored under at most a few titles (a conversation per kind, not per
// person).
//
// It writes a PNG of each screen into the atlas folder, and of each page an
// action lays over a screen (a view covering the window that no controller
// owns: a recording's replay), and keeps, per screen, its route and every
// action with its effect; faults (a tap that does
// nothing, an unregistered screen asked for, a hang, a placeholder picture,
// cut text, and the rest of ScreenChecks) count unless KnownGaps names the control.
//
// Main thread only, on the manual clock (set by the owner after sign-in): the
// crawler advances it after each action so that delayed work comes due.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/crawler/AppState.h"
#include "tools/crawler/KnownGaps.h"
#include "tools/crawler/Navigator.h"
#include "tools/crawler/ScreenChecks.h"
#include "tools/crawler/ScreenElements.h"
#include "tools/crawler/Vocabulary.h"

namespace ui {
class View;
class ViewController;
class Window;
}  // namespace ui

namespace crawl {

struct CrawlOptions {
  // The tab titles, in order. A client signed out has one "tab" with an
  // empty title: the screen shown at launch (the sign-in screen), to which
  // each route goes back.
  std::vector<std::string> tabs;
  // The tabs crawled from (indices into `tabs`); empty for every tab. A tab
  // left out is not explored when an action switches to it.
  std::vector<int> startTabs;
  // Elements done in turn from the start tab before exploring, each named by
  // its atlas label or the quoted text in it (莱帕英语 for tap Button
  // "莱帕英语"). The screen they end on, a screen pushed or presented over
  // the tab's first, is the crawl's start: its route holds these steps, and
  // no tab's first screen is explored.
  std::vector<std::string> startSteps;
  // What is typed into the fields of the named screens in place of
  // kTypedText (the id a search by id finds).
  TypedTexts typedTexts;
  std::filesystem::path atlasFolder;    // PNGs go to <folder>/screens/
  int maxDepth = 4;                     // screens below a tab's own
  std::size_t maxActions = 700;
  std::chrono::seconds timeBound{240};  // stops exploring (not a fault) when passed
  std::size_t maxFaults = 0;            // stops exploring once this many are found; 0: no bound
  int titlesPerClass = 3;
  // The client's own words, for the alerts and notes it shows; none: not checked.
  std::shared_ptr<const Vocabulary> vocabulary;
  // The ids and login accounts of the people whose names the client knows
  // now, each with the name; none: not checked.
  std::function<std::map<std::string, std::string>()> knownNames;
};

struct ActionRecord {
  std::string label;
  std::string effect;
  std::string fault;   // why it fails the crawl; empty when it does not
  std::string passed;  // the table entry that let a fault pass: "(a) why"
  int opened = -1;     // the screen it opened, when recorded
  // The picture of a page it laid over its screen (relative to the atlas
  // folder), or empty.
  std::string picture;
};

struct ScreenRecord {
  std::string name;       // Class "title"
  std::string className;
  // The classes of the controllers whose views were in the window with it,
  // when it was entered and after each of its actions: those holding it
  // (tabs, navigation), its children, and pages laid over it.
  std::vector<std::string> shownWith;
  std::vector<std::string> route;
  std::string picture;    // relative to the atlas folder
  std::vector<ActionRecord> actions;
  std::vector<ActionRecord> flaws;  // what the screen shows wrong (ScreenChecks)
};

class Crawler {
 public:
  Crawler(std::shared_ptr<ui::Window> window, WorldProbe probe, const KnownGaps& gaps, CrawlOptions options);
  ~Crawler();
  Crawler(const Crawler&) = delete;
  Crawler& operator=(const Crawler&) = delete;

  void crawl();

  const std::vector<ScreenRecord>& screens() const { return screens_; }
  std::size_t actionCount() const { return actions_; }
  std::size_t faultCount() const;
  // Real time spent judging screens (ScreenChecks), of the crawl's.
  double checkSeconds() const { return checkSeconds_; }
  // Why the crawl stopped early (the time or action bound), or empty.
  const std::string& stoppedEarly() const { return stoppedEarly_; }
  // Why the start steps could not be done, or empty.
  const std::string& startFailure() const { return startFailure_; }
  // The classes of every controller that began to appear during the crawl,
  // however briefly it stayed (a picker that picks and closes at once).
  const std::set<std::string>& appearedClasses() const { return appeared_; }

 private:
  bool outOfBounds();
  // Whether a route's screen belongs to this crawl: a tab's first screen only
  // when the crawl starts from that tab itself.
  bool crawlsFrom(const Route& route) const;
  // Does the start steps from the route's tab, adding them to the route and
  // counting the screens they opened into `depth`; false with startFailure_.
  bool walkToStart(Route& route, int& depth);
  void explore(const Route& route, int depth, std::size_t index);
  // Does the element and records what it did; true when the screen stayed
  // and only what it shows changed (a pop-up, a swipe menu, typed text).
  bool act(const Element& element, const Route& route, int depth, std::size_t index);
  void answerEachButton(const Element& element, const Route& route, int depth, std::size_t index);
  // Records the screen shown now (picture, flaws) and explores it when new;
  // the index of its record, or -1 when it is not explored.
  int enter(const Route& given, int depth);

  // The classes that began to appear since the last call, in order, once each.
  std::vector<std::string> takeAppearing();
  std::string effectOf(const AppState& before, const AppState& after, const std::vector<std::string>& missed,
                       const std::vector<std::string>& inPassing = {}) const;
  // Pictures a page the action laid over the screen (one per page class and
  // screen) onto its record and names it in the effect.
  void pictureLaidPages(const std::vector<const ui::View*>& pagesBefore, std::size_t index, ActionRecord& record);
  void judge(ActionRecord& record, const std::string& screenClass, bool nothingIsFault,
             const std::vector<std::string>& missed);
  // Notes a hang on the record, prints it and keeps it among the screen's
  // actions; its position there.
  std::size_t keep(std::size_t index, ActionRecord record, bool settled);
  std::vector<std::string> routeLabels(const Route& route) const;
  // Looks at the alerts and notes shown now, while an action settles (notes
  // fade before the screen is drawn again).
  void glimpse();
  // Judges the screen's flaws and those glimpsed since the last call, once per
  // control, on the screen's record; prints the faults.
  void noteFlaws(std::size_t index, const std::vector<ScreenFlaw>& flaws);

  std::shared_ptr<ui::Window> window_;
  WorldProbe probe_;
  const KnownGaps& gaps_;
  CrawlOptions options_;
  Navigator navigator_;  // after options_: made with its tabs
  std::vector<ScreenRecord> screens_;
  std::map<std::string, std::size_t> screenIndex_;          // by name
  std::map<std::string, int> titlesExplored_;               // by class
  std::size_t actions_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::string stoppedEarly_;
  std::string startFailure_;
  std::vector<ScreenFlaw> glimpsed_;
  std::vector<std::string> appearing_;  // since the last takeAppearing()
  std::set<std::string> appeared_;
  std::set<std::string> pagesPictured_;  // "<screen index>/<page class>"
  double checkSeconds_ = 0;
  // The device's clock when the crawl first typed (made a post, a message).
  std::optional<std::chrono::system_clock::time_point> typedSince_;
};

}  // namespace crawl
