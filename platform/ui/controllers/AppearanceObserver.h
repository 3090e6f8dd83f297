#pragma once

// The appearance observer: called with each view controller as it begins to
// appear (after its viewWillAppear), however briefly it then stays, for tools
// that record every screen shown (the crawler). One observer for the process,
// none by default; main thread only, as the controllers are.

#include <functional>

namespace ui {

class ViewController;

using AppearanceObserver = std::function<void(const ViewController&)>;

// Replaces the observer; an empty one removes it.
void setAppearanceObserver(AppearanceObserver observer);
// Called by ViewController as it begins to appear.
void announceAppearing(const ViewController& controller);

}  // namespace ui
