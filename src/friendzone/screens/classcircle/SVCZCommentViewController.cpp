#include "friendzone/screens/classcircle/SVCZCommentViewController.h"

#include <set>

#include "common/coretext/SVFZLabel.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/helpers/SVFDUtil.h"
#include "common/voice/SVFDPlayAudioView.h"
#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

using friendzone::ClassCircleManager;
constexpr const char* kCommentCellId = "SVCZCommentCell";

// The post row: its buttons and texts do nothing here.
class SVCZCommentMainCell : public SVCZMainCell {
 public:
  std::string className() const override { return "SVCZCommentMainCell"; }

 protected:
  void onButton(int) override {}
};

}  // namespace

SVCZCommentViewController::~SVCZCommentViewController() {
  if (table_) table_->setSvDelegate(nullptr);
  if (inputView_) inputView_->setDelegate(nullptr);
}

double SVCZCommentViewController::commentHeight(const SVCZTalkModel& comment) {
  return SVFZLabel::parmForLabel(comment.text(), 250, 0)->height + 32;
}

void SVCZCommentViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCZCommentViewController>();
  setBarTitle("详情");
  setBarLeftTarget(self, &SVCZCommentViewController::back);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setBackgroundColor(ui::Color::whiteColor());
  table_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, screen.width(), screen.height() - 64 - 38),
                                                 ui::TableViewStyle::Plain);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->registerClass<SVCZCommentMainCell>(SVCZMainCell::kIdentifier);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(table_);

  inputView_ = SVFZCommentInputView::createWithBottomBarFrame(ui::RectMake(0, screen.height() - 38, 320, 38));
  inputView_->setDelegate(std::static_pointer_cast<SVFZCommentInputViewDelegate>(self));
  inputView_->setBarPlaceHolder(kPlaceholder);
  view()->addSubview(inputView_);

  table_->reloadData();
  table_->showLoading();
  loadPage(false);
}

void SVCZCommentViewController::back() {
  SVFDPlayAudioView::clear();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVCZCommentViewController::loadPage(bool loadMore) {
  auto* manager = ClassCircleManager::current();
  if (!manager || !talkModel) {
    table_->didEndRefresh(false);
    return;
  }
  // The page after the comments loaded; comments shown already are dropped
  // on merging, so a page that moved under a new comment loses nothing.
  const int page = loadMore ? static_cast<int>(comments_.size()) / kPageLength + 1 : 1;
  std::weak_ptr<SVCZCommentViewController> weak = self<SVCZCommentViewController>();
  manager->loadComments(talkModel, page, [weak, loadMore](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    if (!result.ok) {
      screen->table_->didEndRefresh(false);
      SVFDNoteView::showMsgInView(screen->view(), result.error);
      return;
    }
    screen->onPage(result.comments, loadMore);
  });
}

void SVCZCommentViewController::onPage(const std::vector<std::shared_ptr<SVCZTalkModel>>& page, bool loadMore) {
  // A page lists its newest comment first; the screen shows the oldest first.
  std::vector<std::shared_ptr<SVCZTalkModel>> reversed(page.rbegin(), page.rend());
  table_->didEndRefresh(true);
  if (page.size() < static_cast<std::size_t>(kPageLength)) table_->noMoreFooterView();
  if (!loadMore) {
    comments_ = std::move(reversed);
  } else {
    std::set<long long> shown;
    for (const auto& comment : comments_) shown.insert(comment->postId());
    for (auto& comment : reversed) {
      if (shown.insert(comment->postId()).second) comments_.push_back(comment);
    }
  }
  table_->reloadData();
}

void SVCZCommentViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  loadPage(direction != 0);
}

void SVCZCommentViewController::sendComment(const std::string& text, const std::shared_ptr<rt::Object>&,
                                            const std::shared_ptr<rt::Object>&) {
  inputView_->hide();
  auto* manager = ClassCircleManager::current();
  if (text.empty() || !manager || !talkModel) return;
  std::weak_ptr<SVCZCommentViewController> weak = self<SVCZCommentViewController>();
  manager->comment(talkModel, text, [weak](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    if (!result.ok || !result.post) {
      SVFDNoteView::showMsgInView(screen->view(), kCommentFailed);
      return;
    }
    SVFDNoteView::showMsgInView(screen->view(), kCommented);
    screen->comments_.push_back(result.post);
    screen->isCommented_ = true;
    screen->table_->insertRowsAtIndexPaths(
        {ui::IndexPath::indexPathForRow(static_cast<int>(screen->comments_.size()) - 1, 1)},
        ui::TableViewRowAnimation::Top);
  });
}

int SVCZCommentViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int SVCZCommentViewController::numberOfRowsInSection(ui::TableView&, int section) {
  if (section == 0) return talkModel ? 1 : 0;
  return static_cast<int>(comments_.size());
}

std::shared_ptr<ui::TableViewCell> SVCZCommentViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<SVCZMainCell>(
        tableView.dequeueReusableCellWithIdentifier(SVCZMainCell::kIdentifier, indexPath));
    if (cell) {
      cell->setModel(talkModel);
      cell->btnDel()->setHidden(true);
      // The post row only shows the post.
      for (const auto& button : {cell->btnAvatar(), cell->btnZan(), cell->btnLeave(), cell->btnForward()}) {
        button->setEnabled(false);
      }
      cell->labelContent()->setUserInteractionEnabled(false);
      cell->labelForwardContent()->setUserInteractionEnabled(false);
      cell->setClipsToBounds(true);
      return cell;
    }
    return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "empty");
  }
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCommentCellId);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCommentCellId);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto& comment = comments_.at(static_cast<std::size_t>(indexPath.row));
  for (const auto& old : std::vector<std::shared_ptr<ui::View>>(cell->contentView()->subviews())) old->removeFromSuperview();
  auto name = ui::Label::create(ui::RectMake(60, 5, 150, 18));
  name->setFont(ui::Font::systemFont(13));
  name->setTextColor(ui::Color::rgb255(94, 114, 153));
  name->setText(rt::stringValue(comment->account.value_or("")));
  cell->contentView()->addSubview(name);
  auto time = ui::Label::create(ui::RectMake(210, 5, 100, 16));
  time->setFont(ui::Font::systemFont(11));
  time->setTextColor(ui::Color::rgb255(150, 150, 150));
  time->setTextAlignment(ui::TextAlignment::Right);
  time->setText(SVFDUtil::getDate(std::stoll("0" + comment->createTime())));
  cell->contentView()->addSubview(time);
  auto text = SVFZLabel::create(ui::RectMake(60, 27, 250, 0), 0);
  text->setBackgroundColor(ui::Color::clear());
  text->setText(comment->text());
  cell->contentView()->addSubview(text);
  return cell;
}

std::optional<double> SVCZCommentViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return talkModel ? SVCZMainCell::getHeight(*talkModel) - 38 : 0;
  return commentHeight(*comments_.at(static_cast<std::size_t>(indexPath.row)));
}
