#pragma once

// Favourites stored as the picture screens and the replay view store them,
// for the favourites tests (a signed-in user's other store).

#include <memory>
#include <string>

#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"

namespace favourites_test {

// Stores one favourite and answers it as read back (its autoID and order
// number set by the store).
inline std::shared_ptr<Favorite> storeFavourite(int contentType, const std::string& path, const std::string& name = "",
                                                int seconds = 0) {
  auto row = std::make_shared<Favorite>();
  row->contentType = contentType;
  row->filePath = path;
  row->fileName = name;
  row->fileSize = seconds;
  SVSqliteMgr::sharedInstance()->addTableObject(row);
  auto stored = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(path);
  return stored && !stored->empty() ? stored->back() : nullptr;
}

// Sets a row's order number in the store.
inline void setOrder(const std::shared_ptr<Favorite>& row, int orderNumber) {
  row->orderNumber = orderNumber;
  SVSqliteMgr::sharedInstance()->updateFavorite(row);
}

}  // namespace favourites_test
