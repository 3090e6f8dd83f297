#pragma once

// CollectionViewDelegate: the collection view's delegate: selection,
// highlight and display events, plus everything a scroll delegate hears.
// Every operation is optional. Held weakly by the collection view; main
// thread only.

#include <memory>

#include "platform/ui/scroll/CollectionViewCell.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/ScrollView.h"

namespace ui {

class CollectionView;

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldHighlightItemAtIndexPath(CollectionView& /*collectionView*/,
                                              const IndexPath& /*indexPath*/) {
    return true;
  }
  virtual void didHighlightItemAtIndexPath(CollectionView& /*collectionView*/,
                                           const IndexPath& /*indexPath*/) {}
  virtual void didUnhighlightItemAtIndexPath(CollectionView& /*collectionView*/,
                                             const IndexPath& /*indexPath*/) {}
  virtual bool shouldSelectItemAtIndexPath(CollectionView& /*collectionView*/,
                                           const IndexPath& /*indexPath*/) {
    return true;
  }
  virtual bool shouldDeselectItemAtIndexPath(CollectionView& /*collectionView*/,
                                             const IndexPath& /*indexPath*/) {
    return true;
  }
  virtual void didSelectItemAtIndexPath(CollectionView& /*collectionView*/,
                                        const IndexPath& /*indexPath*/) {}
  virtual void didDeselectItemAtIndexPath(CollectionView& /*collectionView*/,
                                          const IndexPath& /*indexPath*/) {}
  virtual void willDisplayCell(CollectionView& /*collectionView*/,
                               const std::shared_ptr<CollectionViewCell>& /*cell*/,
                               const IndexPath& /*indexPath*/) {}
  virtual void didEndDisplayingCell(CollectionView& /*collectionView*/,
                                    const std::shared_ptr<CollectionViewCell>& /*cell*/,
                                    const IndexPath& /*indexPath*/) {}
};

}  // namespace ui
