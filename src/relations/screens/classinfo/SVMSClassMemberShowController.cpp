/*
 * Loads a member list and shows it in an indexed table. init() makes the data controller,
 * viewDidLoad() connects it and builds the table, and viewWillAppear() sends the request that
 * suits type. The reply is sorted into sections_, from which the table callbacks take their
 * counts, titles and rows, so a change of sections_ has to be followed by reloadData().
 * requestOut_ marks a request under way and is cleared by success, failure and leaving the screen.
 */
#include "relations/screens/classinfo/SVMSClassMemberShowController.h"

#include "common/alerts/SVMessage.h"
#include "common/navigation/PersonalSpaceInputs.h"
#include "common/photo/SVFZPhotoView.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/classinfo/SVMSClassMemberDataController.h"
#include "relations/screens/classinfo/SVMSclassMemberCell.h"
#include "request/core/SVRequestConnection.h"

namespace {

// An unset field counts as 0, which the rows treat as no role.
int memberNumber(const SVField& field) { return field ? rt::intValue(*field) : 0; }

}  // namespace

// The delegate is cleared before the requests are cancelled, so the cancelling cannot call back
// into an object that is being destroyed.
SVMSClassMemberShowController::~SVMSClassMemberShowController() {
  if (doRequest_) {
    doRequest_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    doRequest_->cancelRequests();
  }
}

void SVMSClassMemberShowController::init() {
  SVUIViewController::init();
  doRequest_ = SVMSClassMemberDataController::create();
}

void SVMSClassMemberShowController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSClassMemberShowController>();
  doRequest_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self));
  // type has to be set before the view loads: the title is chosen here once, while sendRequest()
  // and the cells read type again later.
  setTitle(type == 0 ? kGroupTitle : kClassTitle);
  setBarTitle(title());
  setBarLeftTarget(self, &SVMSClassMemberShowController::goBack);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The table starts 64 points down and gives up the same 64 in height, so it ends at the bottom
  // of the screen: on one 568 points high it is 504 high.
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->setSectionIndexBackgroundColor(ui::Color::whiteColor());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  markView()->setFrame(frame);
}

void SVMSClassMemberShowController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Coming back from a member's page finds models() filled and sends nothing. After a failed or
  // cancelled first request models() is still null, so the next appearance asks again.
  if (!doRequest_->models() && !requestOut_) sendRequest();
}

void SVMSClassMemberShowController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  doRequest_->cancelRequests();
  // Reset here without waiting for a callback from the cancelled request; left true, it would stop
  // viewWillAppear() from asking again.
  requestOut_ = false;
}

void SVMSClassMemberShowController::goBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMSClassMemberShowController::sendRequest() {
  requestOut_ = true;
  if (type == 0) {
    doRequest_->doRequestQunMember({{"groupID", groupId}});
  } else {
    // The same groupId goes out as "classId" here and as "groupID" for a group; the keys are part
    // of the two requests and differ in more than case.
    doRequest_->doRequestClassMember({{"classId", groupId}, {"flag", "1"}, {"Role", "0"}});
  }
}

void SVMSClassMemberShowController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                       const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // Cleared before the early return below, so that a reply without a usable list does not leave
  // the request marked as out.
  requestOut_ = false;
  auto list = result.objectAs<SVModelClassMembers>();
  if (!request || !list) return;
  MemberSections::Members members;
  for (const auto& item : list->items()) {
    // An item of another type casts to null and is skipped, so no null pointer enters the sort or
    // is dereferenced by a row.
    if (auto member = std::dynamic_pointer_cast<SVModelClassMember>(item)) members.push_back(member);
  }
  sections_ = MemberSections::sort(members);
  // The type of the answered request decides here, not the screen's own type. This step works on
  // the sorted sections and so has to come after sort(); without a logged-in user it gets an empty
  // id.
  if (request->type() == SVMSClassMemberDataController::kGroupMembersType) {
    sections_.pullOutSelfAndAdmins(UserSession::currentUserId().value_or(""));
  }
  tableView_->reloadData();
}

void SVMSClassMemberShowController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                       const rt::Json& userInfo,
                                                       const std::optional<rt::Status>& error) {
  (void)request, (void)userInfo;
  requestOut_ = false;
  // The message is the domain of the status. It is empty when the data controller reports a reply
  // that held no list, since that failure carries no error. The null delegate means the alert's
  // buttons lead to nothing further here.
  SVMessage::showDeviceSelectWithTag(10, kFailedTitle, {}, error ? error->domain() : std::string(), nullptr);
}

int SVMSClassMemberShowController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return static_cast<int>(sections_.sections.size());
}

int SVMSClassMemberShowController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView;
  // A section out of range has no rows; the sign is tested before the cast to an unsigned index.
  if (section < 0 || static_cast<std::size_t>(section) >= sections_.sections.size()) return 0;
  return static_cast<int>(sections_.sections[static_cast<std::size_t>(section)].size());
}

std::vector<std::string> SVMSClassMemberShowController::sectionIndexTitlesForTableView(ui::TableView& tableView) {
  (void)tableView;
  return sections_.indexTitles;
}

std::optional<double> SVMSClassMemberShowController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::optional<double> SVMSClassMemberShowController::heightForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  // Without header titles, as before the first reply, the headers take no height.
  return sections_.headerTitles.empty() ? 0.0 : kHeaderHeight;
}

std::shared_ptr<ui::View> SVMSClassMemberShowController::viewForHeaderInSection(ui::TableView& tableView,
                                                                                int section) {
  (void)tableView;
  // Checked against headerTitles and not sections, because that is the vector indexed below.
  if (section < 0 || static_cast<std::size_t>(section) >= sections_.headerTitles.size()) return nullptr;
  auto label = ui::Label::create(ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), kHeaderHeight));
  label->setFont(ui::Font::systemFont(15));
  label->setTextColor(ui::Color::gray());
  label->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
  label->setText("   " + sections_.headerTitles[static_cast<std::size_t>(section)]);
  return label;
}

std::shared_ptr<ui::TableViewCell> SVMSClassMemberShowController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMSclassMemberCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMSclassMemberCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVMSclassMemberCell>(ui::TableViewCellStyle::Default,
                                                        SVMSclassMemberCell::kReuseIdentifier);
  }
  // at() throws for a path outside sections_. The counts given to the table come from the same
  // data, so paths fit as long as the table is reloaded after each change.
  const auto& section = sections_.sections.at(static_cast<std::size_t>(indexPath.section));
  const auto& member = *section.at(static_cast<std::size_t>(indexPath.row));
  cell->setBackgroundColor(ui::Color::whiteColor());
  auto selected = ui::View::create(cell->bounds());
  selected->setBackgroundColor(ui::Color::whiteColor());
  cell->setSelectedBackgroundView(selected);
  cell->avatarImageView()->layer().setCornerRadius(2);
  cell->avatarImageView()->setClipsToBounds(true);
  // The placeholder is set before the address is looked at, so a reused cell does not keep the
  // former member's picture when this one has no avatar.
  cell->avatarImageView()->setImage(ui::Image::named("svfz_icon_header"), false);
  if (member.avatar) cell->avatarImageView()->setImageURLForURL(rt::stringValue(*member.avatar));
  cell->nameLabel()->setText(member.userName ? rt::stringValue(*member.userName) : "");

  auto role = cell->rolelabel();
  if (type == 0) {
    // For a group, 2 shows the owner label, 1 the administrator label, and 0 or an unset field
    // hides the label. Text and visibility are set on both branches because a reused cell still
    // has those of its former row.
    const int admin = memberNumber(member.isadmin);
    role->setHidden(admin == 0);
    role->setText(admin == 2 ? "群主" : admin == 1 ? "管理员" : "");
  } else {
    const bool teacher = memberNumber(member.userRole) == 2;
    role->setHidden(!teacher);
    role->setText(teacher ? "任课老师" : "");
  }

  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  for (const auto& view : cell->contentView()->subviews()) {
    if (view->frame().width() == screenWidth && view->frame().height() == 0.5) view->removeFromSuperview();
  }
  // The line of a section's last row starts at the left edge, the others at 65, clear of the
  // avatar that ends at 50. With 3 rows, rows 0 and 1 start at 65 and row 2 at 0. At 49.5 with
  // height 0.5 the line ends exactly at the row height of 50.
  const bool last = static_cast<std::size_t>(indexPath.row) + 1 == section.size();
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  line->setFrame(ui::RectMake(last ? 0 : 65, 49.5, 320, 0.5));
  cell->contentView()->addSubview(line);
  return cell;
}

void SVMSClassMemberShowController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) {
  // Done before the checks, so the highlight goes away even when no page is opened.
  tableView.deselectRowAtIndexPath(indexPath, false);
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections_.sections.size()) return;
  const auto& section = sections_.sections[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= section.size()) return;
  const auto& member = *section[static_cast<std::size_t>(indexPath.row)];
  // member is captured by reference, so the callback must have run by the time this method
  // returns; it may not be stored for later.
  auto screen = ui::makeScreen(PersonalSpaceInputs::kScreen, [&member](PersonalSpaceInputs& inputs) {
    inputs.userID = member.userId ? rt::stringValue(*member.userId) : "";
  });
  auto navigation = navigationController();
  // Without a screen or a navigation controller the tap has no further effect.
  if (!screen || !navigation) return;
  navigation->pushViewController(screen, true);
}
