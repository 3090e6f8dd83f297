#pragma once

// TableViewDelegate: the table view's delegate: heights, header and footer
// views, selection, editing and display events, plus everything a scroll
// delegate hears. Every operation is optional; a height of nothing (the
// default) means "use the table's property" (rowHeight, sectionHeaderHeight,
// sectionFooterHeight). Operations are named after their distinguishing
// keyword and take the table first. Held weakly by the table; main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {

class TableView;

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // --- Geometry ----------------------------------------------------------------
  virtual std::optional<double> heightForRowAtIndexPath(TableView& /*tableView*/,
                                                        const IndexPath& /*indexPath*/) {
    return std::nullopt;
  }
  // In the grouped style a height of 0 also means the default (the platform
  // treats it so; screens ask for 0.1 to get a hairline).
  virtual std::optional<double> heightForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForFooterInSection(TableView& /*tableView*/, int /*section*/) {
    return std::nullopt;
  }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*tableView*/, int /*section*/) {
    return nullptr;
  }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*tableView*/, int /*section*/) {
    return nullptr;
  }
  virtual int indentationLevelForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
    return 0;
  }

  // --- Display -------------------------------------------------------------------
  virtual void willDisplayCell(TableView& /*tableView*/, const std::shared_ptr<TableViewCell>& /*cell*/,
                               const IndexPath& /*indexPath*/) {}
  virtual void didEndDisplayingCell(TableView& /*tableView*/,
                                    const std::shared_ptr<TableViewCell>& /*cell*/,
                                    const IndexPath& /*indexPath*/) {}
  virtual void willDisplayHeaderView(TableView& /*tableView*/, const std::shared_ptr<View>& /*view*/,
                                     int /*section*/) {}
  virtual void willDisplayFooterView(TableView& /*tableView*/, const std::shared_ptr<View>& /*view*/,
                                     int /*section*/) {}

  // --- Selection -----------------------------------------------------------------
  virtual bool shouldHighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
    return true;
  }
  virtual void didHighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
  virtual void didUnhighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
  // The row to select instead, or nothing to select none.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*tableView*/,
                                                            const IndexPath& indexPath) {
    return indexPath;
  }
  virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& /*tableView*/,
                                                              const IndexPath& indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
  virtual void didDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
  virtual void accessoryButtonTappedForRowWithIndexPath(TableView& /*tableView*/,
                                                        const IndexPath& /*indexPath*/) {}

  // --- Editing -------------------------------------------------------------------
  virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& /*tableView*/,
                                                                  const IndexPath& /*indexPath*/) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(
      TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
    return "Delete";
  }
  virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView& /*tableView*/,
                                                      const IndexPath& /*indexPath*/) {
    return true;
  }
  // Around a swipe-to-delete: the table is in editing mode in between.
  virtual void willBeginEditingRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
  virtual void didEndEditingRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
};

}  // namespace ui
