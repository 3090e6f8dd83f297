#pragma once

// CollectionViewDataSource: what a collection view asks of the object that
// owns its data: sections, items, the cell of an item and, for layouts with
// headers or footers, their views. Operations are named after their
// distinguishing keyword and take the asking collection first. Held weakly
// by the collection view; main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/CollectionReusableView.h"
#include "platform/ui/scroll/CollectionViewCell.h"
#include "platform/ui/scroll/IndexPath.h"

namespace ui {

class CollectionView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView& /*collectionView*/) { return 1; }
  virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
  // A cell for the item, from dequeueReusableCellWithReuseIdentifier.
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
  // A header or footer (kind CollectionElementKindSectionHeader / Footer);
  // nothing shows none.
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView& /*collectionView*/, const std::string& /*kind*/, const IndexPath& /*indexPath*/) {
    return nullptr;
  }
};

}  // namespace ui
