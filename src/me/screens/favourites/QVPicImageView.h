#pragma once

// QVPicImageView: one 96 x 96 picture square of the favourites grid: the
// favourite's picture on grey (its centred 320 x 320-pixel square when a side
// reaches 320 pixels, else the whole picture, fitted), and in edit mode a
// selection mark in the bottom-right corner. A square without a favourite is
// clear and ignores taps. A tap posts kTapNotification with the square.
//
// Made with ui::View::make<QVPicImageView>(frame); main thread only. A
// missing or unreadable file leaves the square without a picture.

#include <memory>

#include "platform/ui/views/ImageView.h"

class Favorite;

class QVPicImageView : public ui::ImageView {
 public:
  static constexpr const char* kTapNotification = "NOTIFICATION_PICEDIT";
  static constexpr double kSide = 96;
  static constexpr double kMarkSide = 27;
  static constexpr int kCropPixels = 320;

  std::string className() const override { return "QVPicImageView"; }

  // Shows the favourite at `position` (null: an empty slot).
  void setFavourite(std::shared_ptr<Favorite> favourite, int position);
  const std::shared_ptr<Favorite>& favourite() const { return favourite_; }
  int position() const { return position_; }
  // Shows or hides the selection mark, with its state.
  void setEditing(bool editing, bool selected);
  bool isElected() const { return selected_; }
  // Toggles the mark.
  void elect();
  const std::shared_ptr<ui::ImageView>& markView() const { return mark_; }

  // Loads the picture from the favourite's resolved path.
  void loadImage();
  // The tap: posts kTapNotification when the square holds a favourite.
  void backgourndTap();

 private:
  void build();

  std::shared_ptr<Favorite> favourite_;
  int position_ = -1;
  bool selected_ = false;
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::ImageView> mark_;
};
