/*
 * Lays out the teacher's menu and feeds it from three sources: the session singleton for name and
 * points, TeacherPicture for the portrait and TeacherMenuCounts for the badge. The row titles and
 * icons are filled in initWithNibName, before viewDidLoad loads the table that reads them. The
 * badge view is made once and handed to the review row's cell, while showCounts updates it in
 * place. Row taps are passed on untouched to the delegate.
 */
#include "english/screens/teacher/SVKETMenuVC.h"

#include <filesystem>

#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/TeacherMenuCounts.h"
#include "english/teacher/TeacherPicture.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

void SVKETMenuVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  ui::ViewController::initWithNibName(nibName, bundleName);
  // Title and icon are matched by position, and the same position is the row number given to
  // selectMenu, so both lists and the container's switch must keep one order.
  cellArray_ = {"布置作业", "查阅作业", "帮助和设置"};
  icons_ = {"KEmenu-push", "KEmenu-search", "KEmenu-help"};
}

void SVKETMenuVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETMenuVC>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double shift = englishStatusShift();
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  mainView_ = ui::View::create(view()->bounds());
  mainView_->setBackgroundColor(ui::Color::patternImage(ui::Image::named("KEleftMenu-bg.jpg")));
  view()->addSubview(mainView_);

  // The module's teacher logo until the teacher's own picture has come.
  headImageView_ = ui::ImageView::create(ui::Image::named("KEtea_logo"));
  // The centre is x 125, the middle of the 250 wide menu. A radius of 40 on an 80 square makes a
  // circle, and clipping cuts the picture to it.
  headImageView_->setFrame(ui::RectMake(85, 38 + shift, 80, 80));
  headImageView_->layer().setCornerRadius(40);
  headImageView_->setClipsToBounds(true);
  view()->addSubview(headImageView_);

  // Makes a centred white line of text, 10 in from both menu edges, adds it to the view and
  // returns it; only y and font size differ between the two uses.
  auto label = [&](double y, double size) {
    auto text = ui::Label::create(ui::RectMake(10, y, kMenuWidth - 20, 20));
    text->setTextColor(ui::Color::white(1));
    text->setFont(ui::Font::systemFont(size));
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setBackgroundColor(ui::Color::clear());
    view()->addSubview(text);
    return text;
  };
  auto session = SVKECSXYY::shareSingleton();
  username_ = label(130 + shift, 16);
  username_->setText(session->userName + " 老师");
  score_ = label(152 + shift, 13);
  score_->setText(std::to_string(session->pointNum));

  // Must exist before the table loads, since cellForRowAtIndexPath puts it into the review row. It
  // stays hidden until a count arrives.
  countView_ = SVKESCountView::create(ui::RectMake(200, 15, 30, 30), 0);
  countView_->setHidden(true);

  // Exactly three rows of 60, so the table is 180 high and needs no scrolling; a fourth row would
  // be cut off.
  tableView_ = ui::TableView::create(ui::RectMake(0, kTableTop, kMenuWidth, kRowHeight * 3));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setScrollEnabled(false);
  tableView_->registerClass<SVKETCell>("menuCell");
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The first row starts selected: the book shelf is in front first.
  tableView_->reloadData();
  tableView_->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0), false, ui::TableViewScrollPosition::None);

  loadNotMarkedCount();
  // The load may finish after the menu is gone, so only a weak pointer is kept.
  std::weak_ptr<ui::ImageView> picture = headImageView_;
  TeacherPicture::load([picture](const std::filesystem::path& file) {
    auto view = picture.lock();
    auto image = ui::Image::imageWithContentsOfFile(file.string());
    // An unreadable file leaves the logo in place.
    if (view && image.ok()) view->setImage(image.value());
  });
}

void SVKETMenuVC::loadNotMarkedCount() {
  std::weak_ptr<SVKETMenuVC> weak = this->self<SVKETMenuVC>();
  TeacherMenuCounts::loadNotMarkedCount([weak](int reading, int mockExam) {
    if (auto menu = weak.lock()) menu->showCounts(reading, mockExam);
  });
}

void SVKETMenuVC::showCounts(int reading, int mockExam) {
  const int total = reading + mockExam;
  // Counts of 3 and 4 show 7. With a total of 0 the old number stays in the badge, but the next
  // line hides it.
  if (total != 0) countView_->updateTheMessageCount(total);
  countView_->setHidden(total == 0);
  // Told on every call, also when both counts are 0, so the receiver can clear its own display.
  if (auto target = updateDelegate.lock()) target->updateTheCount(reading, mockExam);
}

int SVKETMenuVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(cellArray_.size()); }

std::optional<double> SVKETMenuVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> SVKETMenuVC::cellForRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath& indexPath) {
  // A new cell is made on each call, so no leftover content from another row has to be cleared.
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "menuCell");
  cell->setState(3);
  cell->layoutTheSubviews();
  cell->imageViewForIcon()->setImage(ui::Image::named(icons_.at(static_cast<size_t>(indexPath.row))));
  cell->titleLabel()->setText(cellArray_.at(static_cast<size_t>(indexPath.row)));
  cell->titleLabel()->setTextColor(ui::Color::white(1));
  cell->setBackgroundColor(ui::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The badge moves to whichever cell now shows the review row.
  if (indexPath.row == kReviewRow) cell->contentView()->addSubview(countView_);
  return cell;
}

void SVKETMenuVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (auto target = delegate.lock()) target->selectMenu(indexPath.row);
}
