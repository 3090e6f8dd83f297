/*
 * Shows an album's photos in a scrolling grid that holds squares just for the rows near the
 * visible part. A reply goes through setDataSources to showDatasScroullView, which sizes the
 * content and starts the grid afresh; scrolling then calls layoutVisibleRows to drop and add
 * squares. squares_ maps a photo's index to its live square, and that index also drives the
 * square's position, its tap and the viewer's starting photo. viewDidLoad must have run before a
 * list is set, because it creates the scroll view.
 */
#include "me/screens/space/SVMSPhotoViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/alerts/SVMessage.h"
#include "common/photo/SVFZPhotoView.h"
#include "common/photo/SVIMGPhoto.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SpaceManager.h"
#include "me/space/SpaceText.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"

namespace {

// Gives an empty string when the list yields no photo object at the index; makeSquare then loads
// no picture.
std::string photoURL(const SVModelPhotos& photos, int index) {
  auto item = photos.objectAtIndexAs<SVModelPhoto>(static_cast<size_t>(index));
  return item ? me::fieldText(item->photoUrl) : std::string();
}

}  // namespace

void SVMSPhotoViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const std::string title = photo ? me::fieldText(photo->albumName) : std::string();
  setTitle(title);
  setBarTitle(title);
  setBarLeftTarget(self<SVMSPhotoViewController>(), &SVMSPhotoViewController::doBack);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  msScrollView_ = ui::View::make<ui::ScrollView>(frame);
  msScrollView_->setBackgroundColor(ui::Color::whiteColor());
  msScrollView_->setShowsHorizontalScrollIndicator(false);
  msScrollView_->setShowsVerticalScrollIndicator(false);
  msScrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self<SVMSPhotoViewController>()));
  view()->addSubview(msScrollView_);
  markView()->setFrame(frame);
}

void SVMSPhotoViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  doRequestPhoto();
}

void SVMSPhotoViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  hide(true);
}

void SVMSPhotoViewController::doRequestPhoto() {
  // Without an album there is nothing to ask for. Leaving before the waiting notice goes up
  // matters, since no reply would come to take it down.
  if (!photo) return;
  showWaitingWithTitle("加载中...", true);
  std::weak_ptr<SVMSPhotoViewController> weak = self<SVMSPhotoViewController>();
  const std::string albumId = me::fieldText(photo->albumId);
  me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadPhotos(userId, albumId, [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      // The notice is hidden before the result is examined, so success and failure both clear it.
      // A failure returns before setDataSources, and the grid already on screen stays.
      page->hide(true);
      if (!result.ok) {
        SVMessage::showDeviceSelectWithTag(100, "提示", {}, result.error, nullptr);
        return;
      }
      page->setDataSources(result.photos);
    });
  });
}

void SVMSPhotoViewController::setDataSources(std::shared_ptr<SVModelPhotos> photos) {
  dataSources_ = std::move(photos);
  showDatasScroullView();
}

void SVMSPhotoViewController::showDatasScroullView() {
  const int count = dataSources_ ? static_cast<int>(dataSources_->count()) : 0;
  // Adding kColumns - 1 rounds the division up: 20 photos give 22 / 3 = 7 rows and a content
  // height of 735, while 12 photos give 4 rows and the fixed short height.
  const int rows = (count + kColumns - 1) / kColumns;
  msScrollView_->setContentSize(ui::Size{320, rows > 4 ? rows * kPitch : kShortGridHeight});
  // All old squares must go, because an index may now stand for a different photo and
  // layoutVisibleRows skips any index that already has a square.
  for (const auto& [index, square] : squares_) square->removeFromSuperview();
  squares_.clear();
  layoutVisibleRows();
}

void SVMSPhotoViewController::scrollViewDidScroll(ui::ScrollView&) { layoutVisibleRows(); }

void SVMSPhotoViewController::layoutVisibleRows() {
  const int count = dataSources_ ? static_cast<int>(dataSources_->count()) : 0;
  const double top = msScrollView_->contentOffset().y;
  const double height = msScrollView_->bounds().height();
  // With an offset of 420 and a height of 416, the rows in sight are 4 to 7; one more at each end
  // gives rows 3 to 8, so indexes 9 up to but not including 27. The max keeps the first row at 0
  // when the grid is pulled above its top, and the min below stops at the last photo.
  const int firstRow = std::max(0, static_cast<int>(std::floor(top / kPitch)) - 1);
  const int lastRow = static_cast<int>(std::floor((top + height) / kPitch)) + 1;
  const int first = firstRow * kColumns;
  const int end = std::min(count, (lastRow + 1) * kColumns);
  for (auto it = squares_.begin(); it != squares_.end();) {
    if (it->first < first || it->first >= end) {
      it->second->removeFromSuperview();
      // erase returns the next valid iterator; advancing the erased one would be undefined
      // behaviour. Squares still in range are left alone, so their pictures are not requested
      // again.
      it = squares_.erase(it);
    } else {
      ++it;
    }
  }
  for (int index = first; index < end; ++index) {
    if (!squares_.count(index)) squares_[index] = makeSquare(index);
  }
}

std::shared_ptr<SVFZPhotoView> SVMSPhotoViewController::makeSquare(int index) {
  // Index 7 is column 1, row 2, so its square sits at x = 110, y = 215. The third column ends at
  // 315, which leaves 5 points of the 320-point width.
  const double x = (index % kColumns) * kPitch + 5;
  const double y = (index / kColumns) * kPitch + 5;
  auto square = ui::View::make<SVFZPhotoView>(ui::RectMake(x, y, kSquare, kSquare));
  square->setBackgroundColor(ui::Color::black());
  square->setClipsToBounds(true);
  square->setContentMode(ui::ContentMode::ScaleAspectFill);
  square->setTag(index);
  square->setUserInteractionEnabled(true);
  square->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr(self<SVMSPhotoViewController>()), index](ui::GestureRecognizer&) {
        if (auto page = weak.lock()) page->tapImage(index);
      }));
  const std::string url = photoURL(*dataSources_, index);
  if (!url.empty()) square->setImageURLForURL(url);
  msScrollView_->addSubview(square);
  return square;
}

std::shared_ptr<SVFZPhotoView> SVMSPhotoViewController::squareAt(int index) const {
  auto found = squares_.find(index);
  return found == squares_.end() ? nullptr : found->second;
}

void SVMSPhotoViewController::tapImage(int index) {
  if (!dataSources_ || index < 0 || static_cast<size_t>(index) >= dataSources_->count()) return;
  std::vector<std::shared_ptr<SVIMGPhoto>> photos;
  photos.reserve(dataSources_->count());
  // Each photo gets an entry, even one without an address, so that positions in this list match
  // grid indexes. Photos whose squares are not live simply get no source image view.
  for (int i = 0; i < static_cast<int>(dataSources_->count()); ++i) {
    auto item = std::make_shared<SVIMGPhoto>();
    item->url = photoURL(*dataSources_, i);
    if (auto square = squareAt(i)) item->setSrcImageView(square->imageView());
    photos.push_back(item);
  }
  auto browser = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser->setPhotos(photos);
  browser->setCurrentPhotoIndex(static_cast<unsigned>(index));
  browser->show(0);
}

void SVMSPhotoViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
