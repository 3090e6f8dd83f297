#pragma once

// ViewExtensions: a process-wide pool of reusable plain views keyed by a
// reuse identifier, in the manner of table-cell reuse, and a snapshot of a
// view. A pooled view counts as free while it has no superview; the pool
// hands out free views before new ones are made. Views of any class may
// share an identifier.
//
// The pool holds its views weakly: a view stays reusable while someone
// (its superview, a cell, the caller) keeps it, and leaves the pool when the
// last owner lets go, so the pool never keeps views alive by itself and its
// lists never grow past the views that exist. Expired entries are dropped as
// the lists are walked.
//
// Stateless apart from the pool; main thread only. Missing views are
// nullptr, never an error.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/View.h"

class ViewExtensions {
 public:
  // Makes a T with `frame`, then answers a free pooled view of the
  // identifier instead when there is one (it keeps its own frame); otherwise
  // registers the new view under the identifier and answers it.
  template <typename T = ui::View>
  static std::shared_ptr<ui::View> initWithFrame(const ui::Rect& frame, const std::string& reuseIdentifier) {
    return registerView(ui::View::make<T>(frame), reuseIdentifier);
  }
  // The first free view of the identifier, or nullptr; makes nothing.
  static std::shared_ptr<ui::View> dequeueReusableViewWithIdentifier(const std::string& reuseIdentifier);
  // The first free view of the identifier (its frame untouched), else a new
  // registered T with `frame`.
  template <typename T = ui::View>
  static std::shared_ptr<ui::View> dequeueReusableViewWithIdentifier(const std::string& reuseIdentifier,
                                                                     const ui::Rect& frame) {
    if (auto free = dequeueReusableViewWithIdentifier(reuseIdentifier)) return free;
    return initWithFrame<T>(frame, reuseIdentifier);
  }
  // With `only`, the identifier's first view whatever its state; otherwise
  // as above. A new registered T when that yields nothing.
  template <typename T = ui::View>
  static std::shared_ptr<ui::View> dequeueReusableViewWithIdentifier(const std::string& reuseIdentifier,
                                                                     const ui::Rect& frame, bool only) {
    if (only) {
      if (auto first = firstView(reuseIdentifier)) return first;
      return initWithFrame<T>(frame, reuseIdentifier);
    }
    return dequeueReusableViewWithIdentifier<T>(reuseIdentifier, frame);
  }
  // Empties and drops the pool.
  static void removeReusableViews();
  static void removeReusableViewWithIdentifier(const std::string& reuseIdentifier);
  // The live views pooled under the identifier.
  static std::size_t numberOfReusableViews(const std::string& reuseIdentifier);

  // A snapshot of the view at full alpha, at the main screen's scale; nullptr
  // for a view with no area.
  static std::shared_ptr<ui::Image> contents(const std::shared_ptr<ui::View>& view);

 private:
  static std::shared_ptr<ui::View> registerView(const std::shared_ptr<ui::View>& made,
                                                const std::string& reuseIdentifier);
  static std::shared_ptr<ui::View> firstView(const std::string& reuseIdentifier);
};
