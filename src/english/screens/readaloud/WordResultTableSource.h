#pragma once

// WordResultTableSource: the rows of a word homework's result page, one per
// word: the word on the left, its meaning on the right, on light grey; a
// row as high as the word's text needs. A tap is handed to `onSelect` with
// the row. Data source and delegate of that one table; main thread.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

class WordResultTableSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // (word, meaning) per row.
  using Rows = std::vector<std::pair<std::string, std::string>>;

  WordResultTableSource(Rows rows, std::function<void(int row)> onSelect)
      : rows_(std::move(rows)), onSelect_(std::move(onSelect)) {}

  static double heightOfRow(const std::string& word);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  Rows rows_;
  std::function<void(int row)> onSelect_;
};
