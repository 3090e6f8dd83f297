#pragma once

// Waiting for the web pages a window shows. A page loads and draws in the web
// engine's own processes while the main queue is quiet, so the drivers (the
// script driver, the crawler) wait for the views themselves, in real time.
// Main thread only.

#include <chrono>
#include <memory>

namespace ui {

class Window;

// Runs the main queue until every visible web view that an engine renders has
// finished loading and drawn its page, or `bound` has passed; true when they
// all have (at once when the window shows none).
bool waitForVisiblePages(const std::shared_ptr<Window>& window, std::chrono::milliseconds bound);

}  // namespace ui
