/*
 * Builds one table row that carries the views of several kinds of student row at once and arranges
 * some of them on request. initWithStyle creates the views and wires three of the buttons; the
 * owner then stores a state, calls layoutTheSubviews and fills the texts through the accessors.
 * The layouts write frames, fonts, colours and hidden flags straight into the same shared views,
 * so the last layout to touch a view decides how it looks. Taps run the other way: from the button
 * to its press method, and from there to a delegate if that still exists.
 */
#include "english/screens/cell/SVKESCell.h"

#include "common/widgets/MyIndicatorView.h"
#include "english/screens/shell/EnglishLayout.h"
#include "platform/ui/graphics/Image.h"

namespace {

const ui::Color kButtonColor = ui::Color::rgb255(75, 146, 238);
const ui::Color kNoteColor = ui::Color::rgb255(194, 223, 246);
const ui::Color kRowTextColor = ui::Color::rgb255(51, 51, 51);

std::shared_ptr<ui::Label> makeLabel(ui::TextAlignment alignment) {
  auto label = ui::Label::create();
  label->setTextAlignment(alignment);
  label->setTextColor(ui::Color::black());
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// Starts from the plain label and replaces its clear background, so the note colour has to be set
// after makeLabel. Zero lines means no limit: a long note wraps instead of being cut off after one
// line.
std::shared_ptr<ui::Label> makeNoteLabel() {
  auto label = makeLabel(ui::TextAlignment::Left);
  label->setFont(ui::Font::boldSystemFont(12));
  label->setNumberOfLines(0);
  label->setBackgroundColor(kNoteColor);
  return label;
}

std::shared_ptr<ui::Button> makeActionButton(const char* title) {
  auto button = ui::Button::create();
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  button->setBackgroundColor(kButtonColor);
  return button;
}

// Wires a button to a member of the cell while the cell lives.
void wire(const std::shared_ptr<ui::Button>& button, const std::weak_ptr<SVKESCell>& cell, void (SVKESCell::*action)()) {
  // The cell owns the button and the button keeps this handler, so a strong pointer to the cell
  // here would form a ring that is not freed. The cell must be alive during this call, since
  // lock() supplies the target.
  button->addTarget(cell.lock().get(), [cell, action](ui::Control&) {
    // The locked pointer also holds the cell for the length of the action, even if the delegate
    // lets go of the row meanwhile.
    if (auto alive = cell.lock()) ((*alive).*action)();
  }, ui::ControlEventTouchUpInside);
}

}  // namespace

void SVKESCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  index = 0;
  flag = false;
  imageViewForSelect_ = ui::ImageView::create(nullptr);
  imageViewForIcon_ = ui::ImageView::create(nullptr);
  imageViewForAccesory_ = ui::ImageView::create(nullptr);
  titleLabel_ = makeLabel(ui::TextAlignment::Left);
  detailLabel_ = makeLabel(ui::TextAlignment::Center);
  textField_ = ui::TextField::create();
  textField_->setReturnKeyType(ui::ReturnKeyType::Done);
  textField_->setBorderStyle(ui::TextBorderStyle::None);
  textField_->setTextAlignment(ui::TextAlignment::Center);
  textField_->layer().setCornerRadius(3);
  textField_->layer().setBorderWidth(1);
  textField_->layer().setBorderColor(ui::Color::rgb255(186, 186, 186));
  textView_ = ui::TextView::create();
  textView_->setTextAlignment(ui::TextAlignment::Center);
  // The text view takes no touches, so it shows text but cannot be edited by tapping it.
  textView_->setUserInteractionEnabled(false);
  timeLabel_ = makeLabel(ui::TextAlignment::Center);
  timeLabel_->setFont(ui::Font::systemFont(12));
  timeLabel_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  tipsLabel_ = makeNoteLabel();
  remarkLabel_ = makeNoteLabel();
  myIndicatorView_ = ui::View::make<MyIndicatorView>(ui::RectMake(75, 2.5, 25, 25));
  myIndicatorView_->setHidden(true);
  videoBtn_ = ui::Button::create();
  doBtn_ = makeActionButton(kDoTitle);
  checkBtn_ = makeActionButton(kCheckTitle);
  reDoBtn_ = makeActionButton(kReDoTitle);

  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           imageViewForSelect_, imageViewForIcon_, titleLabel_, detailLabel_, textField_, imageViewForAccesory_,
           timeLabel_})
    contentView()->addSubview(view);
  // Later views lie over earlier ones. The remark label therefore covers the tips band where the
  // two overlap, and the video button, which is placed inside the remark label's area, stays
  // visible and can be tapped.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           textView_, tipsLabel_, remarkLabel_, myIndicatorView_, videoBtn_, doBtn_, checkBtn_, reDoBtn_})
    addSubview(view);

  // The buttons show once a layout gives them a place: a titled button of no
  // size would only be text cut off.
  for (const auto& button : {videoBtn_, doBtn_, checkBtn_, reDoBtn_}) button->setHidden(true);

  // shared_from_this() needs the cell to be owned by a shared_ptr already, so this wiring belongs
  // here and not in a constructor. The video button is left out because layoutRemark wires it on
  // its first run.
  const std::weak_ptr<SVKESCell> self = std::static_pointer_cast<SVKESCell>(shared_from_this());
  wire(doBtn_, self, &SVKESCell::pressDoBtn);
  wire(checkBtn_, self, &SVKESCell::pressCheckBtn);
  wire(reDoBtn_, self, &SVKESCell::pressReDoBtn);
}

// setState only stores the number and nothing moves until this runs, so it has to be called again
// after a change of state.
void SVKESCell::layoutTheSubviews() {
  switch (state_) {
    case 1: layoutRemark(); break;
    case 2: layoutHomework(); break;
    case 3: layoutMenuRow(); break;
    case 4: layoutSettingRow(); break;
    case 5: layoutHelpRow(); break;
    case 6:
      titleLabel_->setFrame(ui::RectMake(100, 0, 100, 30));
      titleLabel_->setTextAlignment(ui::TextAlignment::Center);
      titleLabel_->setFont(ui::Font::systemFont(12));
      titleLabel_->setBackgroundColor(ui::Color::clear());
      break;
    default: break;
  }
}

void SVKESCell::layoutRemark() {
  // The date and note bands run to the row's right edge, also in a table
  // wider or narrower than the cell was made.
  const double width = bounds().width();
  timeLabel_->setFrame(ui::RectMake(0, 0, width, 43));
  tipsLabel_->setFrame(ui::RectMake(0, 43, width, 43));
  // The frames fit the width the row has now; the masks stretch both bands if the row is resized
  // later without another layout pass.
  timeLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
  tipsLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
  remarkLabel_->setFrame(ui::RectMake(70, 43, 220, 43));
  // With x 70 to 102 and y 45 to 77 the button sits at the left end of the remark label, which
  // covers x 70 to 290 and y 43 to 86.
  videoBtn_->setFrame(ui::RectMake(70, 45, 32, 32));
  videoBtn_->setImage(ui::Image::named(kPlayImage), ui::ControlStateNormal);
  videoBtn_->setHidden(false);
  // This layout may run many times on one cell, while the tap handler is to be added once. The
  // flag is not cleared again, since the handler stays on the button.
  if (videoWired_) return;
  videoWired_ = true;
  wire(videoBtn_, std::static_pointer_cast<SVKESCell>(shared_from_this()), &SVKESCell::pressBtn);
}

void SVKESCell::layoutHomework() {
  titleLabel_->setFrame(ui::RectMake(10, 0, 240, 60));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  titleLabel_->setFont(ui::Font::systemFont(14));
  detailLabel_->setFrame(ui::RectMake(250, 0, 50, 60));
  detailLabel_->setTextAlignment(ui::TextAlignment::Left);
  detailLabel_->setFont(ui::Font::systemFont(12));
  // The three buttons share one strip: the first spans 0 to 320, the other two split it at 160 and
  // lie on top because they were added later. All three are shown here, which undoes any earlier
  // hiding, so a choice between them has to be made after the layout.
  doBtn_->setFrame(ui::RectMake(0, 60, 320, 40));
  checkBtn_->setFrame(ui::RectMake(0, 60, 160, 40));
  reDoBtn_->setFrame(ui::RectMake(160, 60, 160, 40));
  for (const auto& button : {doBtn_, checkBtn_, reDoBtn_}) button->setHidden(false);
}

void SVKESCell::layoutMenuRow() {
  imageViewForSelect_->setHidden(true);
  imageViewForIcon_->setFrame(ui::RectMake(15, 15, 28, 28));
  titleLabel_->setFrame(ui::RectMake(50, 18, 200, 20));
  titleLabel_->setFont(ui::Font::systemFont(14));
  titleLabel_->setTextColor(ui::Color::rgb(0.6, 0.6, 0.6));
  textField_->setHidden(true);
  imageViewForAccesory_->setHidden(true);
}

void SVKESCell::layoutSettingRow() {
  imageViewForSelect_->setHidden(true);
  imageViewForIcon_->setFrame(ui::RectMake(10, 15, 20, 20));
  titleLabel_->setFrame(ui::RectMake(40, 15, 150, 20));
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(kRowTextColor);
  detailLabel_->setHidden(true);
  textField_->setHidden(true);
  // The icon and title keep fixed places and only the arrow moves with englishStatusShift(): a
  // shift of 0 puts it at x 270 to 293, a shift of 10 at 280 to 303.
  imageViewForAccesory_->setFrame(ui::RectMake(270 + englishStatusShift(), 10, 23, 23));
}

void SVKESCell::layoutHelpRow() {
  imageViewForSelect_->setHidden(true);
  imageViewForIcon_->setFrame(ui::RectMake(10, 15, 20, 20));
  titleLabel_->setFrame(ui::RectMake(40, 15, 100, 20));
  titleLabel_->setFont(ui::Font::systemFont(15));
  titleLabel_->setTextColor(kRowTextColor);
  detailLabel_->setTextAlignment(ui::TextAlignment::Right);
  // Right-aligned text in a box that ends at 290 plus the shift, so values of different length
  // share one right edge.
  detailLabel_->setFrame(ui::RectMake(170 + englishStatusShift(), 15, 120, 20));
  detailLabel_->setFont(ui::Font::systemFont(15));
  detailLabel_->setTextColor(ui::Color::rgb(0.6, 0.6, 0.6));
  textField_->setHidden(true);
  imageViewForAccesory_->setHidden(true);
}

// The mark has no image until this first runs, and changing `flag` does not run it. Call it after
// each change of the flag.
void SVKESCell::updateAfterSelected() {
  imageViewForSelect_->setImage(ui::Image::named(flag ? kSelectedImage : kNormalImage));
}

// This tap goes to `delegate`, while the three homework buttons report to doHomeWorkDelegate. A
// tap whose delegate is unset or gone does nothing.
void SVKESCell::pressBtn() {
  if (auto target = delegate.lock()) target->openVideo(*this);
}

void SVKESCell::pressDoBtn() {
  if (auto target = doHomeWorkDelegate.lock()) target->toDo(*this);
}

void SVKESCell::pressCheckBtn() {
  if (auto target = doHomeWorkDelegate.lock()) target->toCheck(*this);
}

void SVKESCell::pressReDoBtn() {
  if (auto target = doHomeWorkDelegate.lock()) target->toReDo(*this);
}
