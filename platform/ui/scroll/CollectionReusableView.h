#pragma once

// CollectionReusableView: a view a collection view shows for an element and
// queues for reuse by identifier when it leaves the visible bounds: cells
// (CollectionViewCell) and supplementary views such as section headers.
// Created by the factory registered for its identifier; owned by the
// collection view while shown or queued. Main thread only.

#include <string>

#include "platform/ui/scroll/CollectionViewLayoutAttributes.h"
#include "platform/ui/views/View.h"

namespace ui {

class CollectionReusableView : public View {
 public:
  std::string className() const override { return "CollectionReusableView"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Set by the collection view when it makes the view.
  void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }
  // Called before the view is handed out again.
  virtual void prepareForReuse() {}
  // Frame, alpha, transform and hidden from the layout.
  virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

 private:
  std::string reuseIdentifier_;
};

}  // namespace ui
