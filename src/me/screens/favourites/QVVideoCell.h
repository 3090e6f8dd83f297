#pragma once

// QVVideoCell: one recording of the favourites list (60 points high): the
// play button with the film icon, the title field showing the recording's
// name (editable by tapping it) and its duration below in grey, over the
// row's own bottom line. The cell tells its delegate of a play tap, of the
// start of title editing, of an empty title refused on Return, and of an
// altered title when editing ends (the screen stores it).
//
// Made with ui::TableViewCell::make<QVVideoCell>(style, id); the table owns
// it, the delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableViewCell.h"

class Favorite;
class QVVideoCell;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QVVideoCellDelegate {
 public:
  virtual ~QVVideoCellDelegate() = default;
  virtual void videoCellPlay(QVVideoCell& cell) = 0;
  virtual void videoCellBeganTitleEditing(QVVideoCell& cell) = 0;
  virtual void videoCellRefusedEmptyTitle(QVVideoCell& cell) = 0;
  virtual void videoCellChangedTitle(QVVideoCell& cell, const std::string& title) = 0;
};

class QVVideoCell : public ui::TableViewCell, public ui::TextFieldDelegate {
 public:
  static constexpr double kRowHeight = 60;

  std::string className() const override { return "QVVideoCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setDelegate(std::weak_ptr<QVVideoCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // Shows the recording at `position` with its duration text.
  void setFavourite(std::shared_ptr<Favorite> favourite, int position, const std::string& duration);
  const std::shared_ptr<Favorite>& favourite() const { return favourite_; }
  int position() const { return position_; }

  const std::shared_ptr<ui::TextField>& titleField() const { return titleField_; }
  const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }
  const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
  // Ends title editing: as Return does (refused while empty) unless `forced`.
  void endTitleEditing(bool forced);
  void imageClick();

  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textField(ui::TextField& field, rt::Range range, const std::string& replacement) override;

 private:
  std::weak_ptr<QVVideoCellDelegate> delegate_;
  std::shared_ptr<Favorite> favourite_;
  int position_ = -1;
  bool altered_ = false;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::TextField> titleField_;
  std::shared_ptr<ui::Label> durationLabel_;
};
