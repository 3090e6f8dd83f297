#pragma once

// TableViewCell: one row of a table view: a content view holding the text
// label, the detail label and the image view of the cell's style, an
// accessory at the right edge, background and selected-background views, a
// bottom separator and the editing states (indented while editing, shifted
// left with a delete button while a delete confirmation shows).
//
// Layout of the styles (cell width W, content width C = W less the accessory
// area, row height H; labels single-line and vertically centred):
//   Default   text label (system 18, black) from x 15, or 15 after the image.
//   Value1    text label left as Default; detail label (system 18, grey
//             RGB 142,142,147) right-aligned, ending 15 before C.
//   Value2    text label (bold system 12, RGB 0,122,255) right-aligned in
//             the column x 15 width 67; detail label (bold system 12, black)
//             from x 88.
//   Subtitle  text label (system 18) over detail label (system 12), the pair
//             centred vertically.
// The image view sits at x 15, centred, at its image's size. The accessory
// area is the accessory's width plus 25 points (disclosure indicator 8 wide,
// checkmark 14, detail button 22, detail disclosure 40; a custom accessory
// view its own width). While editing with a style other than None the
// content moves 38 points right. The separator is a 0.5-point line at the
// bottom from the separator inset's left. Selection shows the selected
// background view (a light grey view by default) unless the style is None.
//
// Created with TableViewCell::make<T>(style, reuseIdentifier), which calls
// the virtual initWithStyle; owned by the table while on screen or queued
// for reuse. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/views/View.h"

namespace ui {

class Button;
class ImageView;
class Label;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellAccessoryType {
  None = 0,
  DisclosureIndicator = 1,
  DetailDisclosureButton = 2,
  Checkmark = 3,
  DetailButton = 4,
};
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

class TableViewCell : public View {
 public:
  static constexpr double kDefaultHeight = 44;
  static constexpr double kEditingIndent = 38;

  template <typename T = TableViewCell>
  static std::shared_ptr<T> make(TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<T>();
    cell->initWithStyle(style, reuseIdentifier);
    return cell;
  }
  static std::shared_ptr<TableViewCell> create(TableViewCellStyle style,
                                               const std::string& reuseIdentifier) {
    return make<TableViewCell>(style, reuseIdentifier);
  }
  // A default-style cell without identifier when made as a plain view.
  void initWithFrame(const Rect& frame) override;
  virtual void initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier);

  std::string className() const override { return "TableViewCell"; }

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called by the table just before it hands the cell out again; subclasses
  // reset their state (calling the base, which clears selection and editing).
  virtual void prepareForReuse();

  // --- Content ---------------------------------------------------------------
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  // Nothing for the Default style.
  const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& view);
  // The view shown while selected; a light grey view is made on first use.
  std::shared_ptr<View> selectedBackgroundView();
  void setSelectedBackgroundView(const std::shared_ptr<View>& view);

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  // A custom accessory, in place of the type's.
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(const std::shared_ptr<View>& view);
  TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
  void setEditingAccessoryType(TableViewCellAccessoryType type);
  const std::shared_ptr<View>& editingAccessoryView() const { return editingAccessoryView_; }
  void setEditingAccessoryView(const std::shared_ptr<View>& view);
  // The accessory's view now shown (custom, or made for the type), or nothing.
  std::shared_ptr<View> currentAccessoryView() const { return shownAccessory_; }

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);
  int indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(int level);
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double width);
  const EdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);

  // --- State -----------------------------------------------------------------
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  bool shouldIndentWhileEditing() const { return shouldIndentWhileEditing_; }
  void setShouldIndentWhileEditing(bool indent);
  bool showingDeleteConfirmation() const { return showingDeleteConfirmation_; }
  // The delete button while a confirmation shows, else nothing.
  const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }

  // --- Set by the table ---------------------------------------------------------
  void setEditingStyle(TableViewCellEditingStyle style);
  void setSeparator(TableViewCellSeparatorStyle style, const Color& color);
  // Shows or hides the delete button titled `title`; its tap runs `onTap`.
  void setDeleteConfirmation(bool showing, const std::string& title = {},
                             std::function<void()> onTap = {});
  void setAccessoryButtonHandler(std::function<void()> onTap) { accessoryTapped_ = std::move(onTap); }

  void layoutSubviews() override;

 private:
  void updateSelectionViews();
  void updateAccessory();
  void layoutLabels(const Rect& content);
  double accessoryAreaWidth() const;

  TableViewCellStyle style_ = TableViewCellStyle::Default;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  std::shared_ptr<View> separatorView_;

  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> editingAccessoryView_;
  std::shared_ptr<View> shownAccessory_;
  std::function<void()> accessoryTapped_;

  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
  int indentationLevel_ = 0;
  double indentationWidth_ = 10;
  EdgeInsets separatorInset_{0, 15, 0, 0};

  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
  bool shouldIndentWhileEditing_ = true;
  bool showingDeleteConfirmation_ = false;
  std::shared_ptr<Button> deleteButton_;
};

}  // namespace ui
