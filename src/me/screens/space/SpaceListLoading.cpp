/*
 * Gives paged lists a common ending for a load, without keeping state of its own: the page passes
 * in its table and the pointer to its empty-list picture.
 */
#include "me/screens/space/SpaceListLoading.h"

#include "common/alerts/SVMessage.h"
#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

bool SpaceListLoading::ended(SVUIViewController& page, SVFZEGOTableView& table, const me::SpaceManager::Result& result,
                             const Failure& failure) {
  // Panel and refresh end before the result is checked, so a failed load does not leave the page
  // waiting.
  page.hide(true);
  table.didEndRefresh(result.ok);
  if (!result.ok) SVMessage::showDeviceSelectWithTag(failure.tag, failure.title, {}, result.error, nullptr);
  return result.ok;
}

void SpaceListLoading::shown(SVFZEGOTableView& table, bool hasMore) {
  table.reloadData();
  if (!hasMore) table.noMoreFooterView();
}

void SpaceListLoading::showNothing(std::shared_ptr<ui::ImageView>& nothing, ui::View& host, bool empty,
                                   const std::shared_ptr<ui::View>& above) {
  // `nothing` doubles as the record of whether the picture is up, so repeated calls with the same
  // `empty` change nothing.
  if (empty && !nothing) {
    nothing = ui::ImageView::create(ui::Image::named("nothing.png"));
    nothing->setBackgroundColor(ui::Color::clear());
    // 103.5 is half the picture's width of 207, which centres it: a 320 wide screen gives x =
    // 56.5.
    nothing->setFrame(ui::RectMake(ui::Screen::mainScreen().bounds().width() / 2 - 103.5, 200, 207, 156));
    if (above)
      host.insertSubviewBelowSubview(nothing, above);
    else
      host.addSubview(nothing);
  } else if (!empty && nothing) {
    nothing->removeFromSuperview();
    nothing.reset();
  }
}
