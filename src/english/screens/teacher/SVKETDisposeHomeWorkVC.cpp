/*
 * Shows a teacher's books as a grid of covers, one kind at a time, and opens the next step of
 * assigning for the book that is tapped. The chosen kind is held in state_, which the title
 * button's drop-down list sets and which the grid, retry and scroll handlers cast to
 * TeacherShelf::Kind. Requests go to the shelf through asked(), which starts the spinner, and
 * outcomes come back through shelfReplied(), which stops it, sets the messages and reloads the
 * grid. The grid reads the shelf's books directly, so a change of state_ must be followed by a
 * reload.
 */
#include "english/screens/teacher/SVKETDisposeHomeWorkVC.h"

#include <cmath>
#include <cstdlib>

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETCollectionViewCell.h"
#include "english/screens/teacher/TeacherAssignInputs.h"
#include "english/session/SVKECSXYY.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/CollectionViewFlowLayout.h"
#include "platform/ui/views/Screen.h"

namespace {
constexpr double kOptionWidth = 180;
// Height counted for one row of two covers when the end of the grid is estimated after a drag.
constexpr double kRowPitch = 191;
}  // namespace

// Views added later lie over earlier ones, so the retry button covers the grid and the option list
// covers both. The grid's data source methods use shelf_, which is created last, so nothing before
// that may make the grid ask for its items.
void SVKETDisposeHomeWorkVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETDisposeHomeWorkVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  auto bar = EnglishTitleBar::create("", EnglishTitleBar::Left::Menu, bounds.size.width);
  menuButton_ = bar->leftButton();
  onTouchUpInside(menuButton_, self, &SVKETDisposeHomeWorkVC::pressMenuBtn);
  const double top = bar->frame().size.height;
  // Centred in the bar's lowest 44 points.
  headBtn_ = ui::Button::create(ui::RectMake(bounds.size.width / 2 - 60, top - 44, 120, 44));
  headBtn_->setTitle(optionTitleArray_[0], ui::ControlStateNormal);
  headBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  onTouchUpInside(headBtn_, self, &SVKETDisposeHomeWorkVC::pressHeadBtn);
  bar->addSubview(headBtn_);
  view()->addSubview(bar);

  auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
  flow->setItemSize(ui::Size(160, 200));
  flow->setMinimumInteritemSpacing(0);  // two covers to a row of the 320-point screen
  collectionView_ = ui::CollectionView::create(ui::RectMake(0, top, bounds.size.width, bounds.size.height - top), flow);
  collectionView_->setBackgroundColor(ui::Color::clear());
  collectionView_->registerClass<SVKETCollectionViewCell>("CollectionCell");
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  view()->addSubview(collectionView_);

  // A button the size of the whole grid, so that a tap anywhere on the failure message retries.
  tipsView_ = ui::Button::create(collectionView_->frame());
  tipsView_->setHidden(true);
  tipsLabel_ = ui::Label::create(ui::RectMake(20, 100, bounds.size.width - 40, 60));
  tipsLabel_->setNumberOfLines(0);
  tipsLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipsLabel_->setTextColor(ui::Color::gray());
  tipsLabel_->setBackgroundColor(ui::Color::clear());
  tipsView_->addSubview(tipsLabel_);
  onTouchUpInside(tipsView_, self, &SVKETDisposeHomeWorkVC::retry);
  view()->addSubview(tipsView_);

  // Starts 14 points above the bar's lower edge, so the 11-point arrow strip lies over the bar and
  // the first option begins 3 points above the edge. On a 320-point screen x is 160 - 90 = 70.
  optionTableView_ = ui::TableView::create(ui::RectMake(bounds.size.width / 2 - kOptionWidth / 2, top - 14,
                                                        kOptionWidth, 105));
  optionTableView_->setAlpha(0.8);
  optionTableView_->setBackgroundColor(ui::Color::clear());
  optionTableView_->setScrollEnabled(false);
  optionTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  optionTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  optionTableView_->setHidden(true);
  view()->addSubview(optionTableView_);

  myIndicatorView_ = MyIndicatorView::create(ui::RectMake(0, 0, 30, 30), ui::Image::named("KEloading"));
  myIndicatorView_->setCenter(view()->center());
  myIndicatorView_->setHidden(true);
  view()->addSubview(myIndicatorView_);

  // The screen owns the shelf and the shelf holds this callback, so a strong capture would keep
  // both alive for ever. A reply that comes after the screen is gone is dropped.
  std::weak_ptr<SVKETDisposeHomeWorkVC> weak = self;
  shelf_ = TeacherShelf::create([weak](TeacherShelf::Kind kind, TeacherShelf::Outcome outcome) {
    if (auto screen = weak.lock()) screen->shelfReplied(kind, outcome);
  });
  asked(shelf_->requestPage(TeacherShelf::Reading, 1));
}

// Takes the shelf's answer on whether a request went out. With false the spinner is left as it is,
// since no new reply would come to stop one started here.
void SVKETDisposeHomeWorkVC::asked(bool sent) {
  if (!sent) return;
  view()->bringSubviewToFront(myIndicatorView_);
  myIndicatorView_->startAnimating();
}

// The label is not kept in a field; its tag is the only way to find it, so no other view under
// this one may use kEmptyLabelTag.
std::shared_ptr<ui::View> SVKETDisposeHomeWorkVC::emptyLabel() { return view()->viewWithTag(kEmptyLabelTag); }

void SVKETDisposeHomeWorkVC::removeEmptyLabel() {
  if (auto label = emptyLabel()) label->removeFromSuperview();
}

void SVKETDisposeHomeWorkVC::shelfReplied(TeacherShelf::Kind kind, TeacherShelf::Outcome outcome) {
  // Covers only change pictures of books already listed, so the messages stay untouched.
  if (outcome == TeacherShelf::Outcome::Covers) {
    myIndicatorView_->stopAnimating();
    collectionView_->reloadData();
    return;
  }
  // Read-along books keep the spinner turning until their covers are in.
  if (outcome != TeacherShelf::Outcome::Books || kind == TeacherShelf::MockExam) myIndicatorView_->stopAnimating();
  // Both messages are cleared before the outcome is looked at, so a success leaves none behind and
  // repeated empty replies never stack labels.
  tipsView_->setHidden(true);
  tipsLabel_->setText("");
  removeEmptyLabel();
  switch (outcome) {
    case TeacherShelf::Outcome::Failed:
      tipsLabel_->setText(TeacherShelf::kFailedText);
      tipsView_->setHidden(false);
      break;
    case TeacherShelf::Outcome::Empty: {
      auto label = ui::Label::create(ui::RectMake(0, 0, 300, 30));
      label->setCenter(view()->center());
      label->setBackgroundColor(ui::Color::clear());
      label->setTextColor(ui::Color::gray());
      label->setFont(ui::Font::systemFont(14));
      label->setTextAlignment(ui::TextAlignment::Center);
      label->setText(kEmptyText);
      label->setTag(kEmptyLabelTag);
      view()->addSubview(label);
      break;
    }
    case TeacherShelf::Outcome::Books:
    case TeacherShelf::Outcome::Covers:
      break;
  }
  // Whatever kind the reply was for, the grid shows the kind chosen now.
  collectionView_->reloadData();
}

// flag_ holds what the next press will do: true opens the menu and blocks the grid, false closes
// it and frees the grid. It is therefore used before it is flipped.
void SVKETDisposeHomeWorkVC::pressMenuBtn() {
  setOptionShown(false);
  collectionView_->setUserInteractionEnabled(!flag_);
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
}

void SVKETDisposeHomeWorkVC::pressHeadBtn() { setOptionShown(optionTableView_->isHidden()); }

void SVKETDisposeHomeWorkVC::setOptionShown(bool shown) {
  optionTableView_->setHidden(!shown);
  if (shown) view()->bringSubviewToFront(optionTableView_);
}

void SVKETDisposeHomeWorkVC::retry() { asked(shelf_->requestPage(static_cast<TeacherShelf::Kind>(state_), 1)); }

// Counts the books of the kind chosen now, so the count and the cells agree only if the grid is
// reloaded whenever state_ or the shelf's list changes.
int SVKETDisposeHomeWorkVC::numberOfItemsInSection(ui::CollectionView&, int) {
  return static_cast<int>(shelf_->books(static_cast<TeacherShelf::Kind>(state_)).size());
}

std::shared_ptr<ui::CollectionViewCell> SVKETDisposeHomeWorkVC::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SVKETCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier("CollectionCell", indexPath));
  const auto& books = shelf_->books(static_cast<TeacherShelf::Kind>(state_));
  const auto index = static_cast<size_t>(indexPath.item());
  // at() throws if the grid asks for an item beyond the present list.
  cell->titleLabel()->setText(books.at(index).bookName);
  cell->icon()->setImage(shelf_->cover(static_cast<TeacherShelf::Kind>(state_), index));
  return cell;
}

void SVKETDisposeHomeWorkVC::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
  // A tap while the option list shows only closes it.
  if (!optionTableView_->isHidden()) return setOptionShown(false);
  const auto& books = shelf_->books(static_cast<TeacherShelf::Kind>(state_));
  if (indexPath.item() < 0 || indexPath.item() >= static_cast<int>(books.size())) return;
  const auto& book = books[static_cast<size_t>(indexPath.item())];
  // The book id travels in the shared session object, while only the name is handed to the next
  // screen. It is set before the screen is made, so that it is already there when that screen is
  // built. Text without leading digits gives 0.
  SVKECSXYY::shareSingleton()->bookId = static_cast<int>(std::strtoll(book.bookId.c_str(), nullptr, 10));
  std::shared_ptr<ui::ViewController> step;
  if (state_ == TeacherShelf::Reading) {
    step = ui::makeScreen(ReadAlongStepInputs::kReadAlongStep, [&](ReadAlongStepInputs& in) { in.bookName = book.bookName; });
  } else {
    step = ui::makeScreen(PaperPickerInputs::kPaperPicker, [&](PaperPickerInputs& in) { in.bookName = book.bookName; });
  }
  auto navigation = navigationController();
  if (step && navigation) navigation->pushViewController(step, true);
}

void SVKETDisposeHomeWorkVC::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  setOptionShown(false);
  const auto kind = static_cast<TeacherShelf::Kind>(state_);
  const double n = static_cast<double>(shelf_->books(kind).size());
  // The offset at which a drag counts as having reached the end. Seven books make ceil(3.5) = 4
  // rows, 4 * 191 = 764 points; with a grid 416 points high the threshold is 764 - 416 + 80 = 428,
  // which is 80 points past the end of those rows.
  const double threshold = std::floor(std::ceil(n * 0.5) * kRowPitch - scrollView.frame().size.height + 80);
  const double y = scrollView.contentOffset().y;
  if (y >= threshold) {
    asked(shelf_->loadMore(kind));
  } else if (y <= -60) {
    // Pulling down at least 60 points beyond the top asks for the first page again.
    asked(shelf_->requestPage(kind, 1));
  }
}

// Row 0 is the arrow strip and rows 1 and 2 are the two kinds, so a row's kind is its number minus
// one.
int SVKETDisposeHomeWorkVC::numberOfRowsInSection(ui::TableView&, int) { return 3; }

std::optional<double> SVKETDisposeHomeWorkVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // 11 + 43 + 43 = 97 points, which fits the list's 105; scrolling is off, so a further option
  // would need a taller frame.
  return indexPath.row == 0 ? 11.0 : 43.0;
}

std::shared_ptr<ui::TableViewCell> SVKETDisposeHomeWorkVC::cellForRowAtIndexPath(ui::TableView&,
                                                                                 const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) {
    auto arrow = ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "arrow");
    auto strip = ui::ImageView::create(ui::Image::named("KEdrop_menu"));
    strip->setFrame(ui::RectMake(0, 0, kOptionWidth, 11));
    arrow->contentView()->addSubview(strip);
    arrow->setBackgroundColor(ui::Color::clear());
    arrow->setUserInteractionEnabled(false);
    return arrow;
  }
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "option");
  cell->setState(6);
  cell->layoutTheSubviews();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->titleLabel()->setText(optionTitleArray_.at(static_cast<size_t>(indexPath.row - 1)));
  cell->titleLabel()->setFont(ui::Font::boldSystemFont(18));
  cell->titleLabel()->setTextColor(ui::Color::white(1));
  cell->imageViewForSelect()->setImage(ui::Image::named("KEicon-right"));
  // The tick shows only on the chosen kind: with state_ 1 it is row 2, as 2 - 1 = 1.
  cell->imageViewForSelect()->setHidden(indexPath.row - 1 != state_);
  // The list's own alpha of 0.8 applies as well, so the black behind an option is 0.8 * 0.8 = 0.64
  // opaque.
  cell->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.8));
  return cell;
}

void SVKETDisposeHomeWorkVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Keeps the arrow row from giving state_ the value -1.
  if (indexPath.row < 1 || indexPath.row > 2) return;
  // state_ is set first because the request, the title and both reloads below read it. The order
  // of optionTitleArray_ has to match the values of TeacherShelf::Kind.
  state_ = indexPath.row - 1;
  asked(shelf_->choose(static_cast<TeacherShelf::Kind>(state_)));
  setOptionShown(false);
  headBtn_->setTitle(optionTitleArray_.at(static_cast<size_t>(state_)), ui::ControlStateNormal);
  // Messages about the kind shown before are removed at once, without waiting for a reply. The
  // grid then shows what the shelf holds for the new kind, and reloading the list moves the tick.
  removeEmptyLabel();
  tipsView_->setHidden(true);
  collectionView_->reloadData();
  tableView.reloadData();
}
