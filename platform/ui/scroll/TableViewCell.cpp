/*
 * Builds a row's view tree for one of four styles, then keeps it in step with the cell's
 * selection, accessory and editing state. Setters store a value and then either update the
 * affected subviews at once, through updateSelectionViews or updateAccessory, or mark the cell for
 * layout. layoutSubviews turns the stored state into frames, placing the delete button, accessory,
 * content view and separator before layoutLabels arranges the image and labels inside the content
 * view. initWithStyle has to run before the other methods, because they use the text label, image
 * view and separator without a null check.
 */
#include "platform/ui/scroll/TableViewCell.h"

#include <algorithm>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace ui {

namespace {

constexpr double kMargin = 15;
// Used in two places: between the content view and the accessory, and between the two labels of
// the Value1 style.
constexpr double kAccessoryGap = 10;
constexpr double kValue2Column = 67;
const Color kDetailGrey = Color::rgb255(142, 142, 147);
const Color kTint = Color::rgb255(0, 122, 255);

// The drawn accessories: a chevron or a check mark.
class AccessoryGlyph : public View {
 public:
  enum class Shape { Chevron, Check };
  static std::shared_ptr<AccessoryGlyph> create(Shape shape) {
    // The frame is set here because the cell's layout keeps an accessory's size and only moves it.
    auto glyph = make<AccessoryGlyph>(shape == Shape::Chevron ? RectMake(0, 0, 8, 13)
                                                              : RectMake(0, 0, 14, 11));
    glyph->shape_ = shape;
    // Touches on the glyph are left to the views around it, so a tap there counts as a tap on the
    // row.
    glyph->setUserInteractionEnabled(false);
    return glyph;
  }
  std::string className() const override {
    return shape_ == Shape::Chevron ? "DisclosureIndicator" : "Checkmark";
  }
  // Points stay 1 in from the edges because half of the 2-point stroke falls outside the path. In
  // the 8 by 13 chevron the path runs (1, 1), (7, 6.5), (1, 12); in the 14 by 11 check mark it
  // runs (1, 5.5), (5.6, 10), (13, 1).
  void drawContent(GraphicsContext& context) const override {
    const Size s = bounds().size;
    context.setLineWidth(2);
    context.setStrokeColor(shape_ == Shape::Chevron ? Color::rgb255(199, 199, 204) : kTint);
    context.beginPath();
    if (shape_ == Shape::Chevron) {
      context.moveTo(1, 1);
      context.addLineTo(s.width - 1, s.height / 2);
      context.addLineTo(1, s.height - 1);
    } else {
      context.moveTo(1, s.height / 2);
      context.addLineTo(s.width * 0.4, s.height - 1);
      context.addLineTo(s.width - 1, 1);
    }
    context.strokePath();
  }

 private:
  Shape shape_ = Shape::Chevron;
};

std::shared_ptr<Label> makeLabel(const Font& font, const Color& color) {
  auto label = Label::create();
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  label->setHighlightedTextColor(Color::whiteColor());
  return label;
}

}  // namespace

void TableViewCell::initWithFrame(const Rect& frame) {
  // A virtual call, so a subclass's initWithStyle also runs for cells made as plain views.
  initWithStyle(TableViewCellStyle::Default, {});
  // An empty frame keeps the size initWithStyle gave: the screen's width by 44.
  if (!frame.isEmpty()) setFrame(frame);
}

void TableViewCell::initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier) {
  style_ = style;
  reuseIdentifier_ = reuseIdentifier;
  // The call is qualified on purpose: the cell's own initWithFrame calls initWithStyle, so an
  // unqualified call would recurse without end.
  View::initWithFrame(RectMake(0, 0, Screen::mainScreen().bounds().width(), kDefaultHeight));
  setBackgroundColor(Color::whiteColor());

  contentView_ = View::create(bounds());
  // Clear, so that the background and selected background views behind it show through.
  contentView_->setBackgroundColor(Color::clear());
  addSubview(contentView_);
  imageView_ = View::make<ImageView>();
  contentView_->addSubview(imageView_);

  // Each case has to create textLabel_, which is used unconditionally afterwards. Default leaves
  // detailTextLabel_ null, hence the null checks on it elsewhere.
  switch (style) {
    case TableViewCellStyle::Default:
      textLabel_ = makeLabel(Font::systemFont(18), Color::black());
      break;
    case TableViewCellStyle::Value1:
      textLabel_ = makeLabel(Font::systemFont(18), Color::black());
      detailTextLabel_ = makeLabel(Font::systemFont(18), kDetailGrey);
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      break;
    case TableViewCellStyle::Value2:
      textLabel_ = makeLabel(Font::boldSystemFont(12), kTint);
      textLabel_->setTextAlignment(TextAlignment::Right);
      detailTextLabel_ = makeLabel(Font::boldSystemFont(12), Color::black());
      break;
    case TableViewCellStyle::Subtitle:
      textLabel_ = makeLabel(Font::systemFont(18), Color::black());
      detailTextLabel_ = makeLabel(Font::systemFont(12), Color::black());
      break;
  }
  contentView_->addSubview(textLabel_);
  if (detailTextLabel_) contentView_->addSubview(detailTextLabel_);

  separatorView_ = View::create();
  separatorView_->setUserInteractionEnabled(false);
  addSubview(separatorView_);
  // The separator starts hidden and shows once a style other than None is set. This needs
  // separatorView_ to exist already.
  setSeparator(TableViewCellSeparatorStyle::None, Color::rgb255(200, 199, 204));
}

// Text, image, accessory settings and indentation keep their last values, so whoever refills the
// cell has to overwrite them. The setters called here are virtual except setDeleteConfirmation, so
// subclass overrides run too.
void TableViewCell::prepareForReuse() {
  setSelected(false);
  setHighlighted(false);
  setEditing(false);
  setDeleteConfirmation(false);
  setAlpha(1);
}

// --- Content ---------------------------------------------------------------------------

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) {
    view->setFrame(bounds());
    // Index 0 is the back, so a selected background already on show stays in front of the new
    // view. A null view just removes the old one.
    insertSubview(view, 0);
  }
}

// Only creates the view; updateSelectionViews puts it into the cell when the selection has to
// show.
std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
  if (!selectedBackgroundView_) {
    selectedBackgroundView_ = View::create(bounds());
    selectedBackgroundView_->setBackgroundColor(Color::rgb255(217, 217, 217));
  }
  return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
  // The old view is detached before its pointer is replaced, since later updates reach only the
  // current one. Passing null brings back the default grey view the next time it is needed.
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = view;
  updateSelectionViews();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  updateAccessory();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& view) {
  accessoryView_ = view;
  updateAccessory();
}

void TableViewCell::setEditingAccessoryType(TableViewCellAccessoryType type) {
  editingAccessoryType_ = type;
  updateAccessory();
}

void TableViewCell::setEditingAccessoryView(const std::shared_ptr<View>& view) {
  editingAccessoryView_ = view;
  updateAccessory();
}

// Rebuilds the accessory from scratch. The editing flag picks which pair of settings applies, and
// within the pair a custom view wins over the type. The pairs do not fall back on each other: a
// cell with Checkmark and no editing accessory shows nothing while editing.
void TableViewCell::updateAccessory() {
  if (shownAccessory_) shownAccessory_->removeFromSuperview();
  shownAccessory_.reset();
  const auto custom = editing_ ? editingAccessoryView_ : accessoryView_;
  const auto type = editing_ ? editingAccessoryType_ : accessoryType_;
  if (custom) {
    shownAccessory_ = custom;
  } else if (type == TableViewCellAccessoryType::DisclosureIndicator) {
    shownAccessory_ = AccessoryGlyph::create(AccessoryGlyph::Shape::Chevron);
  } else if (type == TableViewCellAccessoryType::Checkmark) {
    shownAccessory_ = AccessoryGlyph::create(AccessoryGlyph::Shape::Check);
  } else if (type == TableViewCellAccessoryType::DetailButton ||
             type == TableViewCellAccessoryType::DetailDisclosureButton) {
    auto button = Button::buttonWithType(ButtonType::DetailDisclosure);
    button->setFrame(RectMake(0, 0, 22, 22));
    // The cell owns the accessory, which owns the button and its handler, so a strong reference
    // here would form a cycle and keep the cell alive. accessoryTapped_ is read at tap time, so it
    // may be set after the button is made.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    button->addTarget(this, [weakSelf](Control&) {
      auto self = std::static_pointer_cast<TableViewCell>(weakSelf.lock());
      if (self && self->accessoryTapped_) self->accessoryTapped_();
    }, ControlEventTouchUpInside);
    if (type == TableViewCellAccessoryType::DetailButton) {
      shownAccessory_ = button;
    } else {
      shownAccessory_ = View::create(RectMake(0, 0, 40, 22));
      shownAccessory_->addSubview(button);
      auto chevron = AccessoryGlyph::create(AccessoryGlyph::Shape::Chevron);
      // The 40-point container holds the 22-point button, a 10-point gap and the 8-point chevron
      // from x 32. The y of 4.5 centres it: (22 - 13) / 2.
      chevron->setFrame(RectMake(32, 4.5, 8, 13));
      shownAccessory_->addSubview(chevron);
    }
  }
  if (shownAccessory_) addSubview(shownAccessory_);
  setNeedsLayout();
}

double TableViewCell::accessoryAreaWidth() const {
  // While the delete button shows, the accessory is hidden and its space goes back to the content.
  if (!shownAccessory_ || showingDeleteConfirmation_) return 0;
  return shownAccessory_->frame().width() + kMargin + kAccessoryGap;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  updateSelectionViews();
}

void TableViewCell::setIndentationLevel(int level) {
  indentationLevel_ = level;
  setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
  indentationWidth_ = width;
  setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  setNeedsLayout();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color) {
  // Every style other than None gives the same single line.
  separatorView_->setHidden(style == TableViewCellSeparatorStyle::None);
  separatorView_->setBackgroundColor(color);
}

// --- State ---------------------------------------------------------------------------------

void TableViewCell::setSelected(bool selected, bool) {
  // The unnamed animation argument is ignored here and in the two setters below; changes apply at
  // once.
  selected_ = selected;
  updateSelectionViews();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateSelectionViews();
}

void TableViewCell::updateSelectionViews() {
  // Either flag is enough, so ending a highlight on a selected row leaves the selected look in
  // place.
  const bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  textLabel_->setHighlighted(show);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(show);
  imageView_->setHighlighted(show);
  if (!show) {
    // Reads the field rather than the accessor, which would create a default view just to remove
    // it.
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    return;
  }
  auto view = selectedBackgroundView();
  view->setFrame(bounds());
  // The selected background goes directly above the background view, below the content. The
  // superview check covers a background view that has since been moved out of this cell, which
  // could not serve as a reference for the order.
  if (backgroundView_ && backgroundView_->superview().get() == this)
    insertSubviewAboveSubview(view, backgroundView_);
  else
    insertSubview(view, 0);
}

void TableViewCell::setEditing(bool editing, bool) {
  // Without a change the accessory is not rebuilt. Otherwise updateAccessory also requests the
  // layout that applies the indent.
  if (editing == editing_) return;
  editing_ = editing;
  updateAccessory();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
  editingStyle_ = style;
  setNeedsLayout();
}

void TableViewCell::setShouldIndentWhileEditing(bool indent) {
  shouldIndentWhileEditing_ = indent;
  setNeedsLayout();
}

void TableViewCell::setDeleteConfirmation(bool showing, const std::string& title,
                                          std::function<void()> onTap) {
  showingDeleteConfirmation_ = showing;
  // An earlier button is dropped in either case, so a repeated call with showing true replaces the
  // title and handler.
  if (deleteButton_) deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  if (showing) {
    deleteButton_ = Button::buttonWithType(ButtonType::Custom);
    deleteButton_->setTitle(title, ControlStateNormal);
    deleteButton_->setTitleColor(Color::whiteColor(), ControlStateNormal);
    deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
    const double width = deleteButton_->sizeThatFits({}).width + 30;
    // Only the width matters here; layoutSubviews reads it back and moves the button to the right
    // edge.
    deleteButton_->setFrame(RectMake(0, 0, width, bounds().height()));
    deleteButton_->addTarget(this, [onTap = std::move(onTap)](Control&) {
      // Calling an empty std::function would throw, and onTap is empty by default.
      if (onTap) onTap();
    }, ControlEventTouchUpInside);
    addSubview(deleteButton_);
  }
  // Hidden rather than removed, so the same accessory returns when the confirmation ends.
  if (shownAccessory_) shownAccessory_->setHidden(showing);
  setNeedsLayout();
}

// --- Layout -------------------------------------------------------------------------------

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);

  // How far the content slides left to uncover the delete button.
  double shift = 0;
  if (deleteButton_) {
    const double width = deleteButton_->frame().width();
    deleteButton_->setFrame(RectMake(b.width() - width, 0, width, b.height()));
    shift = width;
  }
  if (shownAccessory_) {
    // Only the position is computed; a custom accessory needs its size set beforehand. In a 320 by
    // 44 cell a chevron lands at x 297, y 15.5.
    const Size size = shownAccessory_->frame().size;
    shownAccessory_->setFrame(RectMake(b.width() - kMargin - size.width,
                                       (b.height() - size.height) / 2, size.width, size.height));
  }
  const double indent =
      editing_ && editingStyle_ != TableViewCellEditingStyle::None && shouldIndentWhileEditing_
          ? kEditingIndent
          : 0;
  // The shift moves the content without narrowing it. At width 320, an 80-point delete button
  // gives x -80 and width 320, so the content ends at 240, where the button starts. Editing with a
  // chevron and no confirmation gives x 38 and width 320 - 38 - 33 = 249.
  contentView_->setFrame(
      RectMake(indent - shift, 0, std::max(0.0, b.width() - indent - accessoryAreaWidth()), b.height()));
  separatorView_->setFrame(RectMake(separatorInset_.left, b.height() - 0.5,
                                    std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right),
                                    0.5));
  // Comes after the content view's frame is set, because the labels are fitted to its new bounds.
  layoutLabels(contentView_->bounds());
}

void TableViewCell::layoutLabels(const Rect& content) {
  const double height = content.height();
  // Coordinates are relative to the content view, so the editing indent is already included. Level
  // 2 at the default width of 10 starts at 15 + 20 = 35.
  double x = kMargin + indentationLevel_ * indentationWidth_;
  if (auto image = imageView_->image()) {
    const Size s = image->size();
    imageView_->setFrame(RectMake(x, (height - s.height) / 2, s.width, s.height));
    x += s.width + kMargin;
  } else {
    imageView_->setFrame(RectMake(x, height / 2, 0, 0));
  }
  const double right = content.width() - kMargin;
  const Size text = textLabel_->sizeThatFits({});
  const Size detail = detailTextLabel_ ? detailTextLabel_->sizeThatFits({}) : Size{};
  // Clamps negative widths to 0, so the cases below may pass a shortfall when the row is too
  // narrow.
  auto centred = [height](double left, double width, double h) {
    return RectMake(left, (height - h) / 2, std::max(0.0, width), h);
  };
  switch (style_) {
    case TableViewCellStyle::Default:
      textLabel_->setFrame(RectMake(x, 0, std::max(0.0, right - x), height));
      break;
    case TableViewCellStyle::Value1: {
      // The detail label takes its width first and the text label gets what is left. With right at
      // 305, x at 15 and a detail width of 80, the detail starts at 225 and the text may use 305 -
      // 80 - 10 - 15 = 200.
      const double detailWidth = std::min(detail.width, std::max(0.0, right - x));
      detailTextLabel_->setFrame(centred(right - detailWidth, detailWidth, detail.height));
      const double room = right - detailWidth - (detailWidth > 0 ? kAccessoryGap : 0) - x;
      textLabel_->setFrame(centred(x, std::min(text.width, room), text.height));
      break;
    }
    case TableViewCellStyle::Value2: {
      // This style uses fixed columns and ignores x, so neither an image nor the indentation moves
      // its labels.
      textLabel_->setFrame(centred(kMargin, kValue2Column, text.height));
      const double left = kMargin + kValue2Column + 6;
      detailTextLabel_->setFrame(centred(left, right - left, detail.height));
      break;
    }
    case TableViewCellStyle::Subtitle: {
      // Centres the two heights as one block: 22 and 15 in a 44-point row give a top of 3.5, with
      // the detail label at 25.5.
      const double top = (height - text.height - detail.height) / 2;
      textLabel_->setFrame(RectMake(x, top, std::max(0.0, right - x), text.height));
      detailTextLabel_->setFrame(RectMake(x, top + text.height, std::max(0.0, right - x), detail.height));
      break;
    }
  }
}

}  // namespace ui
