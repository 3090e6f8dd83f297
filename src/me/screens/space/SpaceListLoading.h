#pragma once

// SpaceListLoading: how the personal space's paged lists (the blog list, the
// message board, the album list) end a load: the wait panel and the pull
// refresh end; a failure shows the two-button alert with the page's title
// and tag and leaves the list as it was; a success redraws the list, marks
// its end when no older page follows and shows "nothing.png" while it is
// empty. Main thread only.

#include <memory>
#include <string>

#include "me/space/SpaceManager.h"

class SVFZEGOTableView;
class SVUIViewController;
namespace ui {
class ImageView;
class View;
}  // namespace ui

class SpaceListLoading {
 public:
  struct Failure {
    int tag;
    std::string title;
  };

  // Ends the panel and the refresh; on failure shows the alert and answers
  // false. The page takes the result's list when this answers true, then
  // calls shown().
  static bool ended(SVUIViewController& page, SVFZEGOTableView& table, const me::SpaceManager::Result& result,
                    const Failure& failure);
  // Redraws the list, taken by the page, and marks its end unless `hasMore`.
  static void shown(SVFZEGOTableView& table, bool hasMore);
  // Makes or removes the empty-list picture in `host`, kept in `nothing`;
  // below `above` when given.
  static void showNothing(std::shared_ptr<ui::ImageView>& nothing, ui::View& host, bool empty,
                          const std::shared_ptr<ui::View>& above = nullptr);
};
