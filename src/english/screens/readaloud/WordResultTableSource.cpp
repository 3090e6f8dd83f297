/*
 * Feeds the result page's table from the rows it holds, each a word and its explanation. The table
 * asks for count, height and cell by row index, and a tap hands the row to the onSelect_ callback.
 */
#include "english/screens/readaloud/WordResultTableSource.h"

#include <cmath>

#include "platform/ui/scroll/TableView.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Label.h"

double WordResultTableSource::heightOfRow(const std::string& word) {
  const ui::Size size =
      ui::TextMetrics::sizeOfText(word, ui::Font::systemFont(13), ui::SizeMake(250, 200));
  // The text is wrapped at 250 points and its height rounded up, so 15.5 gives 16 + 43 = 59.
  return std::ceil(size.height) + 43;
}

int WordResultTableSource::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> WordResultTableSource::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  static const std::string kIdentifier = "WordResultCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kIdentifier);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= rows_.size()) return cell;
  // Everything is set again on each call, since a reused cell still has the contents of another
  // row.
  cell->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
  cell->contentView()->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
  cell->textLabel()->setText(rows_[row].first);
  cell->textLabel()->setFont(ui::Font::systemFont(13));
  cell->textLabel()->setNumberOfLines(0);
  if (cell->detailTextLabel()) cell->detailTextLabel()->setText(rows_[row].second);
  return cell;
}

std::optional<double> WordResultTableSource::heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  return row < rows_.size() ? heightOfRow(rows_[row].first) : 43;
}

void WordResultTableSource::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                    const ui::IndexPath& indexPath) {
  // The highlight is cleared first, so the row does not stay marked while its audio plays.
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (onSelect_) onSelect_(indexPath.row);
}
