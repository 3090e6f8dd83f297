#pragma once

// TableView: a scroll view of rows in sections, in the plain or the grouped
// style, fed by a data source and steered by a delegate (both held weakly).
//
// Data is read lazily: on the first layout or query after the data source is
// set, and again on reloadData. Row, header and footer heights are asked for
// every row at load (a missing answer falls back to rowHeight,
// sectionHeaderHeight or sectionFooterHeight), except in a table whose
// estimatedRowHeight is above 0: there every row takes the estimate at load,
// and a row's real height is asked once, when the row comes into the visible
// bounds, is scrolled to or its rect is asked. The content size follows each
// real height, and a row measured above the top of the visible bounds moves
// the content offset by its change, so what shows stays where it is. Rows
// measured keep their heights through updates (not reloaded rows, nor
// reloadData). Header heights without an
// answer: plain tables give a section with a title sectionHeaderHeight (22)
// and one without 0; grouped tables give sectionHeaderHeight (10), and 35
// to the first section. Footers likewise (plain: titled 22, else 0; grouped:
// sectionFooterHeight, 10). Plain section headers float at the top of the
// visible area while their section is in view.
//
// Only the rows inside the visible bounds have cells, and those cells are
// subviews of the table: when a row leaves the bounds, or on reloadData, its
// cell goes into the reuse queue of its identifier, and
// dequeueReusableCellWithIdentifier hands it out again (after
// prepareForReuse). Updates (insert, delete, reload and move of rows and
// sections, alone or between beginUpdates and endUpdates) are checked
// against the data source's new counts as the platform checks them; a batch
// that does not add up is not applied: the error is logged, kept in
// lastUpdateStatus(), and the table reloads all its data instead. Cells of
// rows that stay keep their cell objects. Animations are not shown (the
// animation kind is recorded).
//
// Test drivers (tapRow, simulateSwipeToDelete, tapDeleteConfirmation, ...)
// call the delegate and data source as a user's touches would; editing mode
// and the delete confirmation are kept by TableRowEditing. A finger
// that goes down and lifts on the same row (touches the cell passes on, not
// taken over by a pan) taps it as tapRow does, and a leftward swipe across
// a row the data source lets be deleted swipes it as simulateSwipeToDelete
// does (other rows do not take the swipe).
//
// Created with TableView::create(frame, style) or make<T>(frame, style)
// (initWithFrame(frame, style)); owned by its superview. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/ReuseQueue.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/SectionUpdate.h"
#include "platform/ui/scroll/TableLayout.h"
#include "platform/ui/scroll/TableRowEditing.h"
#include "platform/ui/scroll/TableRowMeasurer.h"
#include "platform/ui/scroll/TableSectionViews.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/scroll/TableViewHeaderFooterView.h"
#include "platform/ui/scroll/VisibleElements.h"

namespace ui {

class TableRowTouches;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation {
  Fade = 0,
  Right = 1,
  Left = 2,
  Top = 3,
  Bottom = 4,
  None = 5,
  Middle = 6,
  Automatic = 100,
};

class TableView : public ScrollView {
 public:
  using CellFactory = ReuseQueue<TableViewCell>::Factory;
  using HeaderFooterFactory = ReuseQueue<TableViewHeaderFooterView>::Factory;

  static constexpr double kDefaultRowHeight = 44;
  static constexpr double kPlainSectionHeight = 22;
  static constexpr double kGroupedSectionHeight = 10;
  static constexpr double kGroupedFirstHeaderHeight = 35;

  using View::make;
  template <typename T = TableView>
  static std::shared_ptr<T> make(const Rect& frame, TableViewStyle style) {
    auto table = std::make_shared<T>();
    table->initWithFrame(frame, style);
    return table;
  }
  static std::shared_ptr<TableView> create(const Rect& frame,
                                           TableViewStyle style = TableViewStyle::Plain) {
    return make<TableView>(frame, style);
  }
  // A plain table.
  void initWithFrame(const Rect& frame) override;
  virtual void initWithFrame(const Rect& frame, TableViewStyle style);

  std::string className() const override { return "TableView"; }
  TableViewStyle style() const { return style_; }

  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  virtual void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
  // The scroll view's delegate, when it is a table delegate.
  std::shared_ptr<TableViewDelegate> delegate() const;
  virtual void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

  // --- Appearance ----------------------------------------------------------------
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);
  double estimatedRowHeight() const { return rowMeasurer_.estimatedRowHeight(); }
  // Above 0, rows are measured only as they come into view (see above).
  void setEstimatedRowHeight(double height);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  const Color& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  const EdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);
  // Behind the rows, filling the visible bounds.
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<View>& view);
  // Above the first section / below the last, as wide as the table, as high
  // as their frames when set.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(const std::shared_ptr<View>& view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(const std::shared_ptr<View>& view);

  // --- Section index (recorded; the column itself is not drawn) -----------------------
  const std::vector<std::string>& sectionIndexTitles();
  void reloadSectionIndexTitles();
  const Color& sectionIndexColor() const { return sectionIndexColor_; }
  void setSectionIndexColor(const Color& color) { sectionIndexColor_ = color; }
  const Color& sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
  void setSectionIndexBackgroundColor(const Color& color) { sectionIndexBackgroundColor_ = color; }
  const Color& sectionIndexTrackingBackgroundColor() const { return sectionIndexTrackingColor_; }
  void setSectionIndexTrackingBackgroundColor(const Color& color) { sectionIndexTrackingColor_ = color; }
  int sectionIndexMinimumDisplayRowCount() const { return sectionIndexMinimumDisplayRowCount_; }
  void setSectionIndexMinimumDisplayRowCount(int count) { sectionIndexMinimumDisplayRowCount_ = count; }

  // --- Data ------------------------------------------------------------------------
  // Subclasses may wrap the reloads (the table itself reloads through reloadData).
  virtual void reloadData();
  int numberOfSections();
  int numberOfRowsInSection(int section);

  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  virtual void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
  void insertSections(const IndexSet& sections, TableViewRowAnimation animation);
  void deleteSections(const IndexSet& sections, TableViewRowAnimation animation);
  void reloadSections(const IndexSet& sections, TableViewRowAnimation animation);
  // The outcome of the last batch of updates.
  const rt::Status& lastUpdateStatus() const { return lastUpdateStatus_; }
  TableViewRowAnimation lastRowAnimation() const { return lastRowAnimation_; }

  // --- Geometry ----------------------------------------------------------------------
  Rect rectForSection(int section);
  Rect rectForHeaderInSection(int section);
  Rect rectForFooterInSection(int section);
  Rect rectForRowAtIndexPath(const IndexPath& path);
  // `point` in the table's bounds space (content coordinates).
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
  std::optional<IndexPath> indexPathForCell(const std::shared_ptr<TableViewCell>& cell);
  // The cell of a visible row; nothing for a row off screen.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::shared_ptr<View> headerViewForSection(int section);
  std::shared_ptr<View> footerViewForSection(int section);
  // Scrolls so the row shows at the position, within the content's range.
  void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

  // --- Cells ------------------------------------------------------------------------
  void registerClass(CellFactory factory, const std::string& identifier);
  template <typename T>
  void registerClass(const std::string& identifier) {
    registerClass([](const std::string& id) -> std::shared_ptr<TableViewCell> {
      return TableViewCell::make<T>(TableViewCellStyle::Default, id);
    }, identifier);
  }
  // A queued cell of the identifier (prepared for reuse), or a new one from a
  // registered factory, or nothing.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // The same, for identifiers that must be registered: an unregistered one is
  // an error (logged) and gives nothing.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                   const IndexPath& path);
  void registerHeaderFooterClass(HeaderFooterFactory factory, const std::string& identifier);
  std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
      const std::string& identifier);

  // --- Selection ------------------------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;
  // No delegate calls. Nothing deselects every row; in single selection the
  // other rows are deselected.
  void selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                            TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& path, bool animated);

  // --- Editing -----------------------------------------------------------------------------
  bool isEditing() const { return rowEditing_.isEditing(); }
  virtual void setEditing(bool editing, bool animated = false);

  // --- Test drivers -------------------------------------------------------------------------
  // A tap on a row: shouldHighlight, willSelect (which may redirect or refuse),
  // willDeselect/didDeselect of the row selected before (single selection),
  // then didSelect. A tap while a delete confirmation shows only hides it.
  // False when nothing was selected.
  bool tapRow(const IndexPath& path);
  // A tap on a row's detail button: accessoryButtonTapped.
  bool tapAccessoryButton(const IndexPath& path);
  // A swipe across a row: when the data source lets the row be edited and
  // the delegate's editing style is Delete, willBeginEditingRow, the table
  // enters editing mode and the row's cell shows its delete button titled by
  // titleForDeleteConfirmationButton. False when refused.
  bool simulateSwipeToDelete(const IndexPath& path);
  // Whether simulateSwipeToDelete would show the row's delete button.
  bool canSwipeToDelete(const IndexPath& path);
  // In editing mode, a tap on a row's editing control: Delete shows the
  // delete button as a swipe does; Insert commits the insertion at once.
  bool tapEditingControl(const IndexPath& path);
  // The delete button: commitEditingStyle(Delete), then the confirmation
  // ends (didEndEditingRow; a swipe's editing mode ends).
  bool tapDeleteConfirmation();
  // A tap elsewhere: the confirmation ends without a commit.
  bool cancelDeleteConfirmation();
  std::optional<IndexPath> deleteConfirmationIndexPath() const;
  std::string deleteConfirmationTitle() const;
  // Dragging a row in editing mode: canMoveRow, moveRowAtIndexPath on the
  // data source, then the table follows.
  bool simulateMoveRow(const IndexPath& from, const IndexPath& to);
  // A tap on a title of the section index: scrolls to the section the data
  // source names for it.
  bool tapSectionIndexTitle(int index);

  void layoutSubviews() override;
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesCancelled(const TouchSet& touches, const std::shared_ptr<Event>& event) override;

 protected:
  void contentOffsetDidChange() override;
  void boundsSizeDidChange(Size oldSize) override;

 private:
  // Measures rows through the layout and the table's scrolling and tiling.
  friend class TableRowMeasurer;
  // Edits rows through the layout, the cells shown and the configuring of cells.
  friend class TableRowEditing;

  struct UpdateBatch {
    SectionUpdate changes{"row", "ui.TableView"};
    int depth = 0;
    // The batch began before any data was read: the table just loads.
    bool reloadInstead = false;
  };

  std::shared_ptr<TableView> selfPtr();
  void ensureLoaded();
  void setNeedsReload();
  TableLayout loadLayout(TableViewDataSource& dataSource);
  bool usesEstimates() const { return rowMeasurer_.usesEstimates(); }
  double askRowHeight(const IndexPath& path);
  double headerHeightFor(int section, const std::string& title);
  double footerHeightFor(int section, const std::string& title);
  void placeTableViews();
  void applyContentSize();
  void applySeparators();
  void tile();
  void tileCells(const Rect& visible);
  std::shared_ptr<TableViewCell> makeCell(const IndexPath& path);
  void configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path);
  void recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell);
  VisibleElements<IndexPath, TableViewCell>::Recycle recycler();
  void applyUpdates();
  void selectRow(const IndexPath& path);
  void deselectRow(const IndexPath& path);
  double widthForContent() const { return bounds().size.width; }

  TableViewStyle style_ = TableViewStyle::Plain;
  std::shared_ptr<TableRowTouches> rowTouches_;
  std::weak_ptr<TableViewDataSource> dataSource_;

  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_ = kPlainSectionHeight;
  double sectionFooterHeight_ = kPlainSectionHeight;
  TableRowMeasurer rowMeasurer_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb255(200, 199, 204);
  EdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;

  std::vector<std::string> sectionIndexTitles_;
  Color sectionIndexColor_ = Color::rgb255(0, 122, 255);
  Color sectionIndexBackgroundColor_ = Color::clear();
  Color sectionIndexTrackingColor_ = Color::clear();
  int sectionIndexMinimumDisplayRowCount_ = 0;

  bool loaded_ = false;
  bool needsReload_ = true;
  bool tiling_ = false;
  TableLayout layout_;
  VisibleElements<IndexPath, TableViewCell> visibleCells_;
  TableSectionViews sectionViews_;
  ReuseQueue<TableViewCell> cellQueue_;
  ReuseQueue<TableViewHeaderFooterView> headerFooterQueue_;

  UpdateBatch batch_;
  rt::Status lastUpdateStatus_;
  TableViewRowAnimation lastRowAnimation_ = TableViewRowAnimation::None;

  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  std::set<IndexPath> selected_;
  TableRowEditing rowEditing_;
};

}  // namespace ui
