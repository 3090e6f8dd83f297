#pragma once

// TabReselectTarget: what a tab's root screen offers when its tab is tapped
// again while it is selected (the recent-conversation list scrolls back to
// its top). The root screen calls it on the tab's screen when that screen
// derives from it; other screens are left as they are. Main thread only.

class TabReselectTarget {
 public:
  virtual ~TabReselectTarget() = default;
  virtual void doRootMainViewClick() = 0;
};
