#pragma once

// SVMSPhotoViewController: the photos of one album as a grid of 100 x 100
// squares, three to a row, 105 points apart; a square opens the picture
// viewer on all the album's photos at its index. The photos are asked for on
// every appearance and the grid is laid out again with each reply.
//
// The grid makes views only for the rows in sight (and one row beyond each
// edge), and moves them as the grid scrolls, so an album of ten thousand
// photos lays out as fast as one of twenty. A square's tag is its photo's
// index.
//
// Made by the album list (userId, photo set before the push). The manager
// (me::SpaceManager) makes the request. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/ScrollView.h"

class SVFZPhotoView;
class SVModelPhotos;
class SVPohtoList;

class SVMSPhotoViewController : public SVUIViewController, public ui::ScrollViewDelegate {
 public:
  static constexpr double kSquare = 100;
  static constexpr double kPitch = 105;
  static constexpr int kColumns = 3;
  // The content height of a grid of at most four rows.
  static constexpr double kShortGridHeight = 548;

  std::string className() const override { return "SVMSPhotoViewController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doRequestPhoto();
  // Shows `photos` (the reply's list) in the grid.
  void setDataSources(std::shared_ptr<SVModelPhotos> photos);
  // Sizes the content for the photos and lays out the rows in sight.
  void showDatasScroullView();
  // Opens the viewer on every photo, at the square's index.
  void tapImage(int index);

  const std::shared_ptr<SVModelPhotos>& dataSources() const { return dataSources_; }
  const std::shared_ptr<ui::ScrollView>& msScrollView() const { return msScrollView_; }
  // The square of the photo when its row is in sight; null otherwise.
  std::shared_ptr<SVFZPhotoView> squareAt(int index) const;

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  std::string userId;
  std::shared_ptr<SVPohtoList> photo;

 private:
  void doBack();
  void layoutVisibleRows();
  std::shared_ptr<SVFZPhotoView> makeSquare(int index);

  std::shared_ptr<SVModelPhotos> dataSources_;
  std::shared_ptr<ui::ScrollView> msScrollView_;
  std::map<int, std::shared_ptr<SVFZPhotoView>> squares_;  // photo index -> square in sight
};
