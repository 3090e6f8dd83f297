/*
 * Shows the ranking of one school class at a time, with a drop-down list for changing the class. A
 * choice goes through detailSchoolWithIndex, which records the class and calls
 * requestRankWithClassId; that shows the cached rows at once and asks for fresh ones. The reply is
 * cached under its class id and reaches shown_, the rows the table reads, only if that class is
 * still the current one. Building the view sends no request: the first ranking is loaded when
 * refreshCurrentClassRank or a choice from the list asks for it.
 */
#include "apps/screens/competition/SVCompetitionRankView.h"

#include <algorithm>

#include "apps/competition/CompetitionJsonList.h"
#include "apps/competition/CompetitionRecords.h"
#include "apps/screens/competition/SVCompetitionRankCell.h"
#include "common/base/ControlActions.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Window.h"
#include "relations/school/SVClassInfo.h"

std::shared_ptr<SVCompetitionRankView> SVCompetitionRankView::create(const ui::Rect& frame, int competitionID) {
  auto view = ui::View::make<SVCompetitionRankView>(frame);
  // Kept apart from construction because build() calls shared_from_this(), which works only once a
  // shared_ptr owns the view.
  view->build(competitionID);
  return view;
}

SVCompetitionRankView::~SVCompetitionRankView() {
  if (dataController_) {
    // Cleared before the cancel, so that ending the request cannot call back into a view being
    // destroyed.
    dataController_->setDelegate({});
    dataController_->cancelRequests();
  }
}

void SVCompetitionRankView::build(int competitionID) {
  competitionID_ = competitionID;
  auto self = std::static_pointer_cast<SVCompetitionRankView>(shared_from_this());
  const double width = bounds().width();
  // Read first, because whether the arrow is made below depends on there being classes.
  reloadSchoolData();

  auto strip = ui::View::make(ui::RectMake(10, 5, width - 20, 30));
  strip->setBackgroundColor(ui::Color::white(0.87, 0.3));
  addSubview(strip);
  classButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  classButton_->setFrame(ui::RectMake(20, 5, width - 40, 30));
  // This title stays until detailSchoolWithIndex accepts an index, so it remains for a school
  // without classes.
  classButton_->setTitle(kNoClass, ui::ControlStateNormal);
  classButton_->setTitleColor(ui::Color::white(0.24), ui::ControlStateNormal);
  classButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  onTouchUpInside(classButton_, self, &SVCompetitionRankView::listBtnClick);
  addSubview(classButton_);
  // With no classes there is no arrow, which is why later uses of arrow_ test it for null.
  if (!classes_.empty()) {
    arrow_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    arrow_->setFrame(ui::RectMake(classButton_->bounds().width() / 2 + 40, 0, 20, 30));
    arrow_->setImage(ui::Image::named("SVCompetition_listclose.png"), ui::ControlStateNormal);
    arrow_->setImage(ui::Image::named("SVCompetition_listopen.png"), ui::ControlStateSelected);
    // The arrow lies on top of the class button; taking no touches itself, it lets taps there
    // reach the button.
    arrow_->setUserInteractionEnabled(false);
    classButton_->addSubview(arrow_);
  }
  auto header = SVCompetitionRankCell::columnHeader(width);
  header->setFrame(ui::RectMake(0, 35, width, header->frame().height()));
  addSubview(header);

  const double top = header->frame().maxY();
  // The table gets what is left under the strip and captions: top is 35 + 30 = 65, so a view 400
  // high leaves 335. The clamp keeps a view shorter than 65 from giving a negative height.
  tableView_ = ui::TableView::make<ui::TableView>(ui::RectMake(0, top, width, std::max(0.0, bounds().height() - top)),
                                                  ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  addSubview(tableView_);

  dataController_ = SVRequestController::make<SVCoDataController>();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self));
}

// Null entries are skipped, so positions in classes_ may differ from those in the source list.
// currentIndex_ and the drop-down's indices refer to classes_. A missing id becomes 0 and a
// missing name an empty title.
void SVCompetitionRankView::reloadSchoolData() {
  classes_.clear();
  for (const auto& info : SVClassInfo::getCurrentSchoolClasses()) {
    if (!info) continue;
    classes_.push_back({info->classId ? rt::intValue(rt::Json(*info->classId)) : 0, info->className_.value_or("")});
  }
}

// Without classes the range check in detailSchoolWithIndex stops this before any request is sent.
void SVCompetitionRankView::refreshCurrentClassRank() { detailSchoolWithIndex(currentIndex_); }

void SVCompetitionRankView::detailSchoolWithIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= classes_.size()) return;
  schoolListHidden();
  const ClassEntry& entry = classes_[static_cast<size_t>(index)];
  classButton_->setTitle(entry.className, ui::ControlStateNormal);
  // Set before the request, because finishRequestDatas compares the reply's class with the current
  // one.
  currentIndex_ = index;
  requestRankWithClassId(entry.classID);
  if (arrow_) {
    const double buttonWidth = classButton_->bounds().width();
    // The arrow is placed where the centred title ends: with a button 280 wide and a title 60
    // wide, x = 140 + 30 = 170. The title's width is capped at the button's.
    const double titleWidth = std::min(
        buttonWidth, SVCommonServe::getSizeWithText(entry.className, classButton_->titleLabel()->font(), {buttonWidth, 30}).width);
    auto frame = arrow_->frame();
    frame.origin.x = buttonWidth / 2 + titleWidth / 2;
    arrow_->setFrame(frame);
  }
}

void SVCompetitionRankView::requestRankWithClassId(int classId) {
  const std::string key = std::to_string(classId);
  auto cached = cache_.find(key);
  // A class not fetched yet gets an empty table until its reply comes, rather than the rows of the
  // class shown before.
  shown_ = cached != cache_.end() ? *cached->second : Rows{};
  tableView_->reloadData();
  // The running request goes with its controller: a cancelled request ends
  // its queue's other requests, so the next one goes out on a new one.
  dataController_->setDelegate({});
  dataController_->cancelRequests();
  dataController_ = SVRequestController::make<SVCoDataController>();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(
      std::static_pointer_cast<SVCompetitionRankView>(shared_from_this())));
  // The class id travels along as user info and comes back with the reply, so the rows are filed
  // under the class they were asked for, not under whichever is current by then.
  dataController_->sendGetUserRankWithCompetitionId(competitionID_, CompetitionRecords::schoolAreaCode(),
                                                    CompetitionRecords::schoolId(), classId, rt::Json{{"classID", key}});
}

void SVCompetitionRankView::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                               const RequestResult& result) {
  // A reply without a class id gets the empty key, which matches no class, since the keys compared
  // below are always printed numbers.
  const std::string key = userInfo.is_object() && userInfo.contains("classID") ? rt::stringValue(userInfo["classID"]) : "";
  const rt::Json& reply = result.dictionary();
  const rt::Json data = reply.is_object() && reply.contains("data") ? reply["data"] : rt::Json();
  Rows rows = getObjectFromJsonDictionaryArray<SVCompetitionUserRank>(data);
  // Indexing adds a null entry for a class seen for the first time, hence the check; a later reply
  // overwrites the existing list in place.
  auto& list = cache_[key];
  if (!list) list = std::make_shared<Rows>();
  *list = std::move(rows);
  // The rows are shown when they are the current class's.
  if (static_cast<size_t>(currentIndex_) < classes_.size() &&
      std::to_string(classes_[static_cast<size_t>(currentIndex_)].classID) == key) {
    shown_ = *list;
  }
  tableView_->reloadData();
}

// dropDown_ doubles as the open state: it is set only while the list is up, and schoolListHidden()
// resets it.
void SVCompetitionRankView::listBtnClick() {
  if (dropDown_) {
    schoolListHidden();
  } else {
    schoolListImageShow();
  }
}

void SVCompetitionRankView::schoolListImageShow() {
  if (dropDown_) return;
  auto window = SVCommonServe::getMainWindow();
  if (!window) return;
  auto self = std::static_pointer_cast<SVCompetitionRankView>(shared_from_this());
  if (arrow_) arrow_->setSelected(true);
  const double count = static_cast<double>(classes_.size());
  // Each class takes 30, and 35 is the frame's margin: 20 above the list and 15 below. Four
  // classes give 155, of which the list gets 120. Twenty would need 635, but in a view 400 high
  // the cap is 375, so a list 340 high scrolls over 600 of content.
  const double height = std::min(30 * count + 35, bounds().height() - 25);
  // The drop-down is placed in the window, not in this view, so its top must be converted to
  // window coordinates.
  const ui::Point at = convertPointToView({85, 25}, window);
  dropDown_ = ui::ImageView::create(
      ui::Image::named("SVCompetition_selectedlistbg")->resizableImage(ui::EdgeInsets{40, 120, 20, 20}));
  dropDown_->setFrame(ui::RectMake(85, at.y, 154, std::max(height, 35.0)));
  dropDown_->setUserInteractionEnabled(true);
  auto list = ui::View::make<ui::ScrollView>(ui::RectMake(0, 20, 154, std::max(0.0, dropDown_->frame().height() - 35)));
  list->setShowsVerticalScrollIndicator(false);
  list->setContentSize({154, 30 * count});
  for (size_t i = 0; i < classes_.size(); ++i) {
    auto item = ui::Button::buttonWithType(ui::ButtonType::Custom);
    item->setFrame(ui::RectMake(14, 30 * static_cast<double>(i), 126, 30));
    item->titleLabel()->setFont(ui::Font::systemFont(14));
    item->setTitle(classes_[i].className, ui::ControlStateNormal);
    item->setTitleColor(ui::Color::rgb255(51, 51, 51), ui::ControlStateNormal);
    item->setBackgroundImage(ui::Image::named("SVCompetition_gradebgbtn_sel.png"), ui::ControlStateHighlighted);
    item->setTag(static_cast<int>(i));
    // The view owns the drop-down and, through it, these buttons; a strong capture would form a
    // cycle, so the handler holds the view weakly.
    item->addTarget(item.get(), [weak = std::weak_ptr<SVCompetitionRankView>(self), index = static_cast<int>(i)](ui::Control&) {
      if (auto view = weak.lock()) view->schoolListItemClick(index);
    }, ui::ControlEventTouchUpInside);
    list->addSubview(item);
  }
  dropDown_->addSubview(list);
  // Covers the whole window so that a tap outside the list closes it. The drop-down is its subview
  // and therefore lies above it.
  tapCatcher_ = ui::View::make(window->bounds());
  tapCatcher_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      tapCatcher_.get(), [weak = std::weak_ptr<SVCompetitionRankView>(self)](ui::GestureRecognizer&) {
        if (auto view = weak.lock()) view->schoolListHidden();
      }));
  tapCatcher_->addSubview(dropDown_);
  window->addSubview(tapCatcher_);
}

void SVCompetitionRankView::schoolListItemClick(int index) { detailSchoolWithIndex(index); }

// May be called with the list closed, as each part is tested first. The views are taken off the
// window before the pointers are reset, since the window would otherwise keep them on screen.
void SVCompetitionRankView::schoolListHidden() {
  if (arrow_) arrow_->setSelected(false);
  if (dropDown_) dropDown_->removeFromSuperview();
  if (tapCatcher_) tapCatcher_->removeFromSuperview();
  dropDown_.reset();
  tapCatcher_.reset();
}

// Counts shown_, not the cache, so a reply for another class does not change the number of rows.
int SVCompetitionRankView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(shown_.size()); }

std::optional<double> SVCompetitionRankView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return SVCompetitionRankCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVCompetitionRankView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVCompetitionRankCell>(
      tableView.dequeueReusableCellWithIdentifier(SVCompetitionRankCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVCompetitionRankCell>(ui::TableViewCellStyle::Default,
                                                          SVCompetitionRankCell::kReuseIdentifier);
  }
  const auto row = static_cast<size_t>(indexPath.row);
  cell->setRankItem(row < shown_.size() ? shown_[row] : nullptr);
  return cell;
}

void SVCompetitionRankView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Rows open nothing; a tap only has its highlight removed.
  tableView.deselectRowAtIndexPath(indexPath, true);
}
