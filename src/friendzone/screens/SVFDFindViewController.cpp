#include "friendzone/screens/SVFDFindViewController.h"

#include "foundation/session/CurrentUser.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "friendzone/screens/notice/NoticeListInputs.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kFindCellIdentifier = "cell";

}  // namespace

SVFDFindViewController::~SVFDFindViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVFDFindViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVFDFindViewController>();
  if (!title().empty()) setBarTitle(title());
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  fdTableView_ = ui::TableView::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64), ui::TableViewStyle::Grouped);
  fdTableView_->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  fdTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  fdTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(fdTableView_);

  labNewComment_ = ui::Label::create(ui::RectMake(136, 10, 20, 20));
  labNewComment_->setBackgroundColor(ui::Color::red());
  labNewComment_->layer().setCornerRadius(9);
  labNewComment_->setClipsToBounds(true);
  labNewComment_->setTextColor(ui::Color::whiteColor());
  labNewComment_->setFont(ui::Font::systemFont(12));
  labNewComment_->setTextAlignment(ui::TextAlignment::Center);
  labNewComment_->setHidden(true);

  std::weak_ptr<SVFDFindViewController> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVFDNewMsgNotify::kNewCommentNotification, nullptr, [weak](const rt::Notification& note) {
        const int count = static_cast<int>(rt::intValue(note.userInfo));
        rt::mainQueue()->async([weak, count] {
          if (auto screen = weak.lock()) screen->fzNewMsgNotify(count);
        });
      });
  if (CurrentUser::currentUserId()) fzNewMsgNotify(SVFDNewMsgNotify::getInstance()->unReadCount());
  fdTableView_->reloadData();
}

void SVFDFindViewController::fzNewMsgNotify(int count) {
  if (!labNewComment_) return;
  labNewComment_->setHidden(count < 1);
  if (count >= 1) labNewComment_->setText(std::to_string(count));
}

int SVFDFindViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int SVFDFindViewController::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> SVFDFindViewController::heightForHeaderInSection(ui::TableView&, int) { return 15; }

std::optional<double> SVFDFindViewController::heightForFooterInSection(ui::TableView&, int) { return 5; }

std::shared_ptr<ui::TableViewCell> SVFDFindViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath&) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kFindCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kFindCellIdentifier);
  cell->textLabel()->setText(kFriendZoneTitle);
  cell->textLabel()->setFont(ui::Font::boldSystemFont(17));
  cell->imageView()->setImage(ui::Image::named("svfdpyq"));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->contentView()->addSubview(labNewComment_);
  return cell;
}

void SVFDFindViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto notices = ui::makeScreen(NoticeListInputs::kScreen, [](NoticeListInputs&) {});
  if (auto navigation = navigationController(); notices && navigation) {
    notices->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(notices, true);
  }
}
