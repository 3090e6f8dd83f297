#pragma once

// CollectionViewDelegateFlowLayout: what a flow layout asks its collection
// view's delegate per item and per section. An answer of nothing (the
// default) means "use the layout's property". Held weakly by the collection
// view (as its delegate); main thread only.

#include <optional>

#include "platform/ui/scroll/CollectionViewDelegate.h"

namespace ui {

class CollectionViewLayout;

class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& /*collectionView*/,
                                                     CollectionViewLayout& /*layout*/,
                                                     const IndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& /*collectionView*/,
                                                           CollectionViewLayout& /*layout*/,
                                                           int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> minimumLineSpacingForSectionAtIndex(
      CollectionView& /*collectionView*/, CollectionViewLayout& /*layout*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(
      CollectionView& /*collectionView*/, CollectionViewLayout& /*layout*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView& /*collectionView*/,
                                                              CollectionViewLayout& /*layout*/,
                                                              int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView& /*collectionView*/,
                                                              CollectionViewLayout& /*layout*/,
                                                              int /*section*/) {
    return std::nullopt;
  }
};

}  // namespace ui
