/*
 * Builds six subviews once and then arranges them for whichever row design the state number names.
 * Creation leaves each view without a size, so a view that a layout neither frames nor hides stays
 * invisible through its empty frame. The caller sets the state before asking for the layout, then
 * supplies texts and images through the accessors; the paragraph design needs its text earlier,
 * because it measures it. A layout does not undo what another one hid or coloured, so one cell
 * should keep to one state.
 */
#include "english/screens/teacher/SVKETCell.h"

#include "english/screens/shell/EnglishLayout.h"
#include "platform/ui/graphics/Image.h"

namespace teacher_cell_detail {
namespace {

ui::Color grey(int level, double alpha = 1) { return ui::Color::rgb255(level, level, level, alpha); }

std::shared_ptr<ui::Label> makeLabel(ui::TextAlignment alignment) {
  auto label = ui::Label::create();
  label->setTextAlignment(alignment);
  label->setTextColor(ui::Color::black());
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// A positive status shift counts as the newer system; the layouts use the answer only to move a
// few x positions by some points.
bool newerSystem() { return englishStatusShift() > 0; }

}  // namespace
}  // namespace teacher_cell_detail

namespace tcd = teacher_cell_detail;

void SVKETCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  imageViewForSelect_ = ui::ImageView::create(nullptr);
  imageViewForIcon_ = ui::ImageView::create(nullptr);
  titleLabel_ = tcd::makeLabel(ui::TextAlignment::Left);
  detailLabel_ = tcd::makeLabel(ui::TextAlignment::Center);
  textField_ = ui::TextField::create();
  textField_->setTextAlignment(ui::TextAlignment::Center);
  textField_->setTextColor(ui::Color::black());
  textField_->setBorderStyle(ui::TextBorderStyle::None);
  textField_->layer().setBorderWidth(1);
  textField_->layer().setBorderColor(tcd::grey(186));
  textField_->layer().setCornerRadius(3);
  imageViewForAccesory_ = ui::ImageView::create(nullptr);
  // The views have different static types, so the list names the common base pointer type
  // explicitly; without it the braces would have no single type to deduce.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           imageViewForSelect_, imageViewForIcon_, titleLabel_, detailLabel_, textField_, imageViewForAccesory_}) {
    view->setFrame(ui::RectMake(0, 0, 0, 0));
    contentView()->addSubview(view);
  }
}

// Reads the flag only when called: setFlag stores the value without touching the picture, so this
// must follow it.
void SVKETCell::updateAfterSelected() {
  imageViewForSelect_->setImage(ui::Image::named(flag_ ? kSelectedImage : kNormalImage));
}

void SVKETCell::layoutTheSubviews() {
  // The initial state 0 ends in the default branch too, so a cell whose state was never set keeps
  // its empty frames.
  switch (state_) {
    case 1: layoutModeRow(); break;
    case 2: layoutParagraph(); break;
    case 3: layoutMenuRow(); break;
    case 6: layoutOptionRow(); break;
    case 7: layoutGroupRow(); break;
    case 8: layoutHeadRow(); break;
    case 9: layoutUnitRow(); break;
    default: break;
  }
}

void SVKETCell::layoutModeRow() {
  const bool newer = tcd::newerSystem();
  imageViewForSelect_->setFrame(ui::RectMake(10, 30, 20, 20));
  imageViewForIcon_->setFrame(ui::RectMake(40, 9, 63, 63));
  titleLabel_->setFrame(ui::RectMake(110, 15, 100, 50));
  titleLabel_->setFont(ui::Font::systemFont(15));
  // The unit after the value ("分达标" the widest) ends inside the screen.
  textField_->setFrame(ui::RectMake(newer ? 222 : 215, 25, 40, 30));
  // The unit sits just behind the value field: on the newer system the field ends at 222 + 40 =
  // 262 and the unit runs from 267 to 317, otherwise they meet at 255 and 257. Left alignment,
  // replacing the centring from creation, keeps the text next to the field.
  detailLabel_->setFrame(ui::RectMake(newer ? 267 : 257, 15, 50, 50));
  detailLabel_->setFont(ui::Font::systemFont(15));
  detailLabel_->setTextAlignment(ui::TextAlignment::Left);
  detailLabel_->setTextColor(tcd::grey(186));
  imageViewForAccesory_->setHidden(true);
}

// Derives the cell's height from its title, so the text has to be set before this runs. The cell's
// own frame is changed, and the picker reads the row height from it.
void SVKETCell::layoutParagraph() {
  imageViewForIcon_->setHidden(true);
  detailLabel_->setHidden(true);
  imageViewForAccesory_->setHidden(true);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  const double h = frame().size.height;
  titleLabel_->setFrame(ui::RectMake(35, 0, 285, h - 4));
  // Zero lines means no limit, so sizeToFit can wrap the text within 285 points and report its
  // full height.
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setFont(ui::Font::systemFont(14));
  titleLabel_->sizeToFit();
  const double fitted = titleLabel_->frame().size.height;
  // Short texts share one height and longer ones get 17 points of room: a fitted height of 34
  // gives 40, one of 60 gives 77.
  const double height = fitted > 46 ? fitted + 17 : 40;
  setFrame(ui::RectMake(0, 0, frame().size.width, height));
  // The line lies below the cell's own frame, in the last of the 10 points the picker adds to the
  // row: a height of 40 makes a row of 50 with the line at 49.
  lineView_ = ui::View::create(ui::RectMake(frame().origin.x, height + 9, frame().size.width, 1));
  lineView_->setBackgroundColor(tcd::grey(236));
  addSubview(lineView_);
  // sizeToFit may have narrowed the label, so the full width is restored. Title and select mark
  // are both centred on height / 2 + 5, the middle of the enlarged row; for a height of 40 that is
  // 25.
  titleLabel_->setFrame(ui::RectMake(35, height / 2 - fitted / 2 + 5, 285, fitted));
  imageViewForSelect_->setFrame(ui::RectMake(10, height / 2 - 5, 20, 20));
}

void SVKETCell::layoutMenuRow() {
  imageViewForSelect_->setHidden(true);
  imageViewForIcon_->setFrame(ui::RectMake(15, 15, 28, 28));
  titleLabel_->setFrame(ui::RectMake(50, 18, 200, 20));
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(tcd::grey(153));
  textField_->setHidden(true);
  imageViewForAccesory_->setHidden(true);
}

void SVKETCell::layoutOptionRow() {
  imageViewForSelect_->setFrame(ui::RectMake(20, 12, 20, 20));
  imageViewForSelect_->setBackgroundColor(ui::Color::clear());
  imageViewForIcon_->setHidden(true);
  titleLabel_->setFrame(ui::RectMake(55, 7.5, 250, 30));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setFont(ui::Font::systemFont(17));
  setBackgroundColor(tcd::grey(236, 0.8));
  detailLabel_->setHidden(true);
  imageViewForAccesory_->setHidden(true);
}

// The grey goes on the content view here, whereas the option row colours the cell itself; a caller
// wanting another ground must set it after the layout.
void SVKETCell::layoutGroupRow() {
  imageViewForSelect_->setFrame(ui::RectMake(12.5, 11, 20, 20));
  imageViewForSelect_->setBackgroundColor(ui::Color::clear());
  imageViewForIcon_->setHidden(true);
  titleLabel_->setFrame(ui::RectMake(45, 5.5, 230, 30));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(tcd::grey(51));
  titleLabel_->setNumberOfLines(0);
  contentView()->setBackgroundColor(tcd::grey(236));
  // Position and width come from the cell's frame at this moment; a later change of height does
  // not move the line in this code.
  lineView_ = ui::View::create(
      ui::RectMake(frame().origin.x, frame().size.height - 2, frame().size.width, 1));
  lineView_->setBackgroundColor(tcd::grey(220));
  addSubview(lineView_);
  detailLabel_->setHidden(true);
  imageViewForAccesory_->setHidden(true);
}

void SVKETCell::layoutHeadRow() {
  // The 220 points of width and the 15 point font are also what the read-along step measures long
  // titles with; change them together.
  titleLabel_->setFrame(ui::RectMake(10, 10, 220, 30));
  titleLabel_->setFont(ui::Font::systemFont(15));
  detailLabel_->setFrame(ui::RectMake(237, 10, 60, 30));
  detailLabel_->setTextAlignment(ui::TextAlignment::Left);
  detailLabel_->setFont(ui::Font::systemFont(13));
  detailLabel_->setTextColor(tcd::grey(186));
  imageViewForAccesory_->setFrame(ui::RectMake(tcd::newerSystem() ? 288 : 290, 12, 25, 25));
}

void SVKETCell::layoutUnitRow() {
  imageViewForSelect_->setFrame(ui::RectMake(270, 7, 30, 30));
  // The title ends at 10 + 260 = 270, exactly where the mark begins.
  titleLabel_->setFrame(ui::RectMake(10, 7, 260, 30));
  titleLabel_->setFont(ui::Font::systemFont(15));
  setBackgroundColor(ui::Color::white(1));
}
