/*
 * Draws the pupil's menu column and keeps its figures fresh. viewDidLoad() lays out the avatar,
 * labels, table and badges, starts two fetches from the English manager and then listens for the
 * refresh notification; a notice runs refreshCountView() again, whose reply reaches showCounts().
 * The replies hold the menu weakly and use views that viewDidLoad() makes, so neither fetch may be
 * started before those views exist. Row taps are apart from all this and go straight to the
 * delegate.
 */
#include "english/screens/student/SVKESMenuVC.h"

#include <chrono>

#include "english/screens/cell/SVKESCell.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

// The observer is registered with `this` as its key, so it must be taken out before the address
// can belong to another object.
SVKESMenuVC::~SVKESMenuVC() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVKESMenuVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  ui::ViewController::initWithNibName(nibName, bundleName);
  // The two lists run in parallel: row n shows cellArray_[n] with icons_[n]. The row number is
  // also what the container's selectMenu() switches on, so a row added or moved here has to be
  // changed there too.
  cellArray_ = {"同步跟读作业", "听说模考作业", "帮助和设置"};
  icons_ = {"KEmenu-push", "KEmenu-search", "KEmenu-help"};
}

void SVKESMenuVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKESMenuVC>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double shift = englishStatusShift();
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  mainView_ = ui::View::create(view()->bounds());
  mainView_->setBackgroundColor(ui::Color::patternImage(ui::Image::named("KEleftMenu-bg.jpg")));
  view()->addSubview(mainView_);

  headImageView_ = ui::ImageView::create(nullptr);
  headImageView_->setFrame(ui::RectMake(75, 30 + shift, 100, 100));
  headImageView_->setBackgroundColor(ui::Color::white(0.9));
  // Half of the 100-point side, which together with clipping makes the picture a circle.
  headImageView_->layer().setCornerRadius(50);
  headImageView_->setClipsToBounds(true);
  view()->addSubview(headImageView_);
  headCoverView_ = ui::ImageView::create(ui::Image::named("KEmenu-cover"));
  // Ten points larger than the avatar and centred on it, so the cover reaches 5 points past it on
  // each side.
  headCoverView_->setFrame(ui::RectMake(0, 0, 110, 110));
  headCoverView_->setCenter(headImageView_->center());
  view()->addSubview(headCoverView_);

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
  username_ = label(140 + shift, 16);
  username_->setText(session->userName + " 学生");
  score_ = label(162 + shift, 13);
  score_->setText(std::to_string(session->pointNum));
  praticeTime_ = label(184 + shift, 13);

  // Three rows of 60 points fill 250 to 430 exactly, so scrolling is off; a fourth row would need
  // a taller table.
  tableView_ = ui::TableView::create(ui::RectMake(0, kTableTop, kMenuWidth, kRowHeight * 3));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setScrollEnabled(false);
  tableView_->registerClass<SVKESCell>("menuCell");
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The first row starts selected: the read-aloud list is in front first.
  tableView_->reloadData();
  tableView_->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0), false, ui::TableViewScrollPosition::None);

  // The badges sit on the menu's view, not in the cells, so their y values follow the table by
  // hand: the first two rows start at 250 and 310, and each badge lies 20 points below its row's
  // top.
  countViewForReading_ = SVKESCountView::create(ui::RectMake(200, 270, 30, 30), 0);
  countViewForReading_->setHidden(true);
  view()->addSubview(countViewForReading_);
  countViewForListening_ = SVKESCountView::create(ui::RectMake(200, 330, 30, 30), 0);
  countViewForListening_->setHidden(true);
  view()->addSubview(countViewForListening_);

  loadHeadImage();
  refreshCountView();
  std::weak_ptr<SVKESMenuVC> weak = self;
  // Registered after the badges exist, because a notice leads to showCounts(), which uses them.
  rt::NotificationCenter::defaultCenter().addObserver(this, kRefreshNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto menu = weak.lock()) menu->refreshCountView();
                                                      });
}

void SVKESMenuVC::loadHeadImage() {
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  std::weak_ptr<SVKESMenuVC> weak = this->self<SVKESMenuVC>();
  // A failed fetch leaves the avatar empty.
  manager->fetchMenuAvatar([weak](const std::optional<std::string>& picture) {
    auto menu = weak.lock();
    if (!menu || !picture) return;
    // Bytes that do not decode as an image are dropped in the same way as a missing picture.
    if (auto image = ui::Image::imageWithData(*picture); image.ok()) menu->headImageView_->setImage(image.value());
  });
}

void SVKESMenuVC::refreshCountView() {
  auto manager = english::EnglishManager::current();
  if (!manager) return;
  std::weak_ptr<SVKESMenuVC> weak = this->self<SVKESMenuVC>();
  manager->fetchMenuCounts([weak](const english::MenuCounts& counts) {
    if (auto menu = weak.lock()) menu->showCounts(counts);
  });
}

void SVKESMenuVC::showBadge(const std::shared_ptr<SVKESCountView>& badge, int count) {
  badge->updateTheMessageCount(count);
  badge->setHidden(count < 1);
}

void SVKESMenuVC::showCounts(const english::MenuCounts& counts) {
  // Each figure is optional, so a reply that brings only some of them leaves the other labels and
  // badges as they were.
  if (counts.reading) showBadge(countViewForReading_, *counts.reading);
  if (counts.listening) showBadge(countViewForListening_, *counts.listening);
  if (counts.workTimeMs) praticeTime_->setText(english::EnglishManager::practiceTimeText(*counts.workTimeMs));
  if (!counts.countsFailed && !counts.timeFailed) return;
  loadWarningView();
  // One panel serves both failures; when both are set, the time message wins.
  warningLabel_->setText(counts.timeFailed ? english::EnglishManager::kTimeFailed
                                           : english::EnglishManager::kCountsFailed);
  ui::View::animateWithDuration(0.5, [this] {
    warningView_->setHidden(false);
    warningView_->setAlpha(1);
  });
  std::weak_ptr<SVKESMenuVC> weak = this->self<SVKESMenuVC>();
  // A newer failure restarts the countdown: with one at 0 s and another at 2 s, the panel is taken
  // away at 5 s, not at 3 s.
  rt::cancelPreviousPerformRequests(this, "removeTheWarningView");
  rt::performAfterDelay(weak, "removeTheWarningView", std::chrono::seconds(3), [weak] {
    if (auto menu = weak.lock()) menu->removeTheWarningView();
  });
}

// Builds the panel on first need and returns at once afterwards. It starts hidden and at alpha 0
// so that the first showing fades in.
void SVKESMenuVC::loadWarningView() {
  if (warningView_) return;
  const double height = view()->bounds().size.height;
  warningView_ = ui::View::create(ui::RectMake(20, height - 100, 280, 50));
  warningView_->layer().setCornerRadius(10);
  warningView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
  warningView_->setHidden(true);
  warningView_->setAlpha(0);
  warningLabel_ = ui::Label::create(ui::RectMake(0, 5, 280, 40));
  warningLabel_->setBackgroundColor(ui::Color::clear());
  warningLabel_->setTextAlignment(ui::TextAlignment::Center);
  warningLabel_->setTextColor(ui::Color::white(1));
  warningLabel_->setNumberOfLines(0);
  warningLabel_->setFont(ui::Font::systemFont(12));
  warningView_->addSubview(warningLabel_);
  view()->addSubview(warningView_);
}

// Fades first and hides in the completion block, since hiding at once would cut the fade off.
// Without a panel there is nothing to do.
void SVKESMenuVC::removeTheWarningView() {
  if (!warningView_) return;
  std::weak_ptr<ui::View> panel = warningView_;
  ui::View::animateWithDuration(0.5, [this] { warningView_->setAlpha(0); }, [panel](bool) {
    if (auto view = panel.lock()) view->setHidden(true);
  });
}

std::string SVKESMenuVC::md5(const std::optional<std::string>& text, int lenght, bool isUpper) {
  if (!text) return "";
  const std::string digest = rt::md5Hex(*text, isUpper);
  // With lenght 1 the middle half is kept, characters 8 to 23: for "abc" in lower case,
  // 900150983cd24fb0d6963f7d28e17f72 becomes 3cd24fb0d6963f7d. Other values give the full 32.
  return lenght == 1 ? digest.substr(8, 16) : digest;
}

int SVKESMenuVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(cellArray_.size()); }

std::optional<double> SVKESMenuVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> SVKESMenuVC::cellForRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::make<SVKESCell>(ui::TableViewCellStyle::Default, "menuCell");
  cell->setState(3);
  cell->layoutTheSubviews();
  cell->imageViewForIcon()->setImage(ui::Image::named(icons_.at(static_cast<size_t>(indexPath.row))));
  cell->titleLabel()->setText(cellArray_.at(static_cast<size_t>(indexPath.row)));
  cell->titleLabel()->setTextColor(ui::Color::white(1));
  cell->setBackgroundColor(ui::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

// The delegate is weak because the container owns this menu; a strong link back would keep both
// alive.
void SVKESMenuVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (auto target = delegate.lock()) target->selectMenu(indexPath.row);
}
