/*
 * Shows one blog entry with its comments and runs the input bar that answers them.
 * doRequestBlogDetail fetches the entry and comments together; doUserBlogComment fetches the
 * comments alone after something was published. Cells call SVViewController, which records in
 * requestType_ and blogCommet_ what is being answered, and clickSendCommentButton reads both to
 * choose the request. Completions hold the page weakly and pass through ended before touching the
 * rows, so a failure leaves them as they were. The bar waits below the screen and follows the
 * keyboard's notifications.
 */
#include "me/screens/space/SVMSMeBlogDetailViewController.h"

#include <algorithm>

#include "common/alerts/SVMessage.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/screens/space/SVMSBlogTextCell.h"
#include "me/screens/space/SVMScommentCell.h"
#include "me/space/SVBlogCommet.h"
#include "me/space/SVUserBlog.h"
#include "me/space/SpaceText.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

namespace {

// The field at one line of text. The text view and the picture behind it both start at this size.
constexpr double kFieldWidth = 260;
constexpr double kFieldHeight = 35;

// The text view's height for its text: one to kMaxLines lines.
double fittingHeight(const std::string& text) {
  const ui::Font font = ui::Font::systemFont(15);
  const double line = ui::TextMetrics::lineHeight(font);
  const double extra = kFieldHeight - line;
  const double needed = ui::TextMetrics::sizeOfText(text, font, ui::Size{kFieldWidth - 10, 0}).height;
  return std::clamp(needed, line, line * SVMSMeBlogDetailViewController::kMaxLines) + extra;
}

}  // namespace

// The observers are registered under this address, so they have to go before another object can
// occupy it.
SVMSMeBlogDetailViewController::~SVMSMeBlogDetailViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// Before the first fetch only the list's entry can supply the id; afterwards the fetched entry is
// preferred. With neither, the result is empty.
std::string SVMSMeBlogDetailViewController::blogId() const {
  if (modelBlog_ && modelBlog_->blogId) return me::fieldText(modelBlog_->blogId);
  return listBlog_ ? me::fieldText(listBlog_->blogId) : std::string();
}

void SVMSMeBlogDetailViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // The inputs are read once, here, so they must be set before the view loads. A null or
  // differently typed input becomes null, which the code below allows for.
  listBlog_ = std::dynamic_pointer_cast<SVUserBlog>(blog);
  author_ = std::dynamic_pointer_cast<SVModelMeInfo>(userInfo);
  auto self = this->self<SVMSMeBlogDetailViewController>();
  std::weak_ptr<SVMSMeBlogDetailViewController> weak = self;
  const std::string title = listBlog_ ? me::fieldText(listBlog_->title) : std::string();
  setTitle(title);
  setBarTitle(title);
  setBarLeftTarget(self, &SVMSMeBlogDetailViewController::doBack);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::make<SVFZEGOTableView>(frame, ui::TableViewStyle::Plain);
  tableView_->isNotFooter = true;
  tableView_->dateIdentifier = "SVMSMeBlogDetailViewController";
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setTableFooterView(ui::View::create(ui::RectMake(0, 0, screen.width(), 0)));
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);
  markView()->setFrame(frame);
  // Comes after the table so that the bar lies above it, and before the observers, which use
  // backGroundView_ without a check.
  buildInputBar();

  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::UIKeyboardWillShowNotification, nullptr, [weak](const rt::Notification& n) {
    auto page = weak.lock();
    if (!page) return;
    const double keyboard = ui::Keyboard::rectFromUserInfo(n.userInfo, ui::UIKeyboardFrameEndUserInfoKey).height();
    // Puts the bar's bottom edge on the keyboard's top edge. On a screen 568 high with a keyboard
    // of 216 and a bar of 47, the top is 305 and the bottom 352. The bar's present height is used,
    // so a bar grown by several lines fits too.
    page->moveBar(ui::Screen::mainScreen().bounds().height() - keyboard - page->backGroundView_->frame().height());
  });
  center.addObserver(this, ui::UIKeyboardWillHideNotification, nullptr, [weak](const rt::Notification&) {
    // A top equal to the screen's height puts the bar just out of sight; its text and grown height
    // stay.
    if (auto page = weak.lock()) page->moveBar(ui::Screen::mainScreen().bounds().height());
  });
}

// The bar is created below the visible screen. Later code resizes only the bar itself and leaves
// the rest to the autoresizing masks: the pictures and the text view take up the added height,
// while the button's flexible top margin keeps it at the bottom. Changing a mask here therefore
// breaks textViewDidChange.
void SVMSMeBlogDetailViewController::buildInputBar() {
  auto self = this->self<SVMSMeBlogDetailViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  backGroundView_ = ui::View::create(ui::RectMake(0, screen.height(), screen.width(), kBarHeight));
  backGroundView_->setUserInteractionEnabled(true);
  auto background = ui::ImageView::create(ui::Image::named("shulukuang_bg@2x")->stretchableImage(5, 5));
  background->setFrame(backGroundView_->bounds());
  background->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight | ui::ViewAutoresizingFlexibleWidth);
  backGroundView_->addSubview(background);
  auto field = ui::ImageView::create(ui::Image::named("chat_shulukuang@2x")->stretchableImage(10, 10));
  field->setFrame(ui::RectMake(5, 6, kFieldWidth, kFieldHeight));
  field->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  backGroundView_->addSubview(field);
  growingTextView_ = ui::TextView::create(ui::RectMake(5, 6, kFieldWidth, kFieldHeight));
  growingTextView_->setFont(ui::Font::systemFont(15));
  // Clear, so that the field picture, added earlier with the same frame, shows through.
  growingTextView_->setBackgroundColor(ui::Color::clear());
  growingTextView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  growingTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
  backGroundView_->addSubview(growingTextView_);
  sendButton_ = ui::Button::create(ui::RectMake(270, 7, 45, 31));
  sendButton_->setTitle("发送", ui::ControlStateNormal);
  sendButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  sendButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  sendButton_->setBackgroundImage(ui::Image::named("message_fasong_normal@2x")->stretchableImage(5, 5),
                                  ui::ControlStateNormal);
  sendButton_->setBackgroundImage(ui::Image::named("message_fasong_push@2x")->stretchableImage(5, 5),
                                  ui::ControlStateHighlighted);
  sendButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
  sendButton_->addTarget(this, [weak = std::weak_ptr(self)](ui::Control&) {
    if (auto page = weak.lock()) page->clickSendCommentButton();
  }, ui::ControlEventTouchUpInside);
  backGroundView_->addSubview(sendButton_);
  view()->addSubview(backGroundView_);
}

void SVMSMeBlogDetailViewController::moveBar(double top) {
  ui::Rect frame = backGroundView_->frame();
  frame.origin.y = top;
  backGroundView_->setFrame(frame);
}

// Grows the bar upwards with its bottom edge fixed. When the text goes from 35 to 53, a bar at 305
// and 47 high moves to 287 and becomes 65 high, still ending at 352. The text view follows through
// its mask, so the next call reads the new height as before. Past kMaxLines the two heights are
// equal and nothing moves.
void SVMSMeBlogDetailViewController::textViewDidChange(ui::TextView& textView) {
  const double before = textView.frame().height();
  const double after = fittingHeight(textView.text());
  if (after == before) return;
  ui::Rect bar = backGroundView_->frame();
  bar.origin.y += before - after;
  bar.size.height += after - before;
  backGroundView_->setFrame(bar);
}

void SVMSMeBlogDetailViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  // Coming back to a page that has its entry fetches nothing; after a failed first fetch,
  // appearing again retries.
  if (!modelBlog_) doRequestBlogDetail();
}

void SVMSMeBlogDetailViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // A running request is not cancelled. Its completion still updates the page if the page is
  // alive.
  hide(true);
  growingTextView_->resignFirstResponder();
}

// The waiting panel goes first, whatever the outcome. On failure the pull is ended here and the
// caller must stop; on success the caller ends the pull itself, after storing the new data.
bool SVMSMeBlogDetailViewController::ended(const me::SpaceManager::Result& result) {
  hide(true);
  if (result.ok) return true;
  tableView_->didEndRefresh(false);
  SVMessage::showDeviceSelectWithTag(100, "提示", {}, result.error, nullptr);
  return false;
}

void SVMSMeBlogDetailViewController::doRequestBlogDetail() {
  showWaitingWithTitle("加载中...", true);
  std::weak_ptr<SVMSMeBlogDetailViewController> weak = self<SVMSMeBlogDetailViewController>();
  const bool sent = me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadBlogDetail(userID, blogId(), [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page || !page->ended(result)) return;
      // Both are stored before reloadData, because the row count, heights and cells are all read
      // from them.
      page->modelBlog_ = result.blog;
      page->comments_ = result.comments;
      page->tableView_->didEndRefresh(true);
      page->tableView_->reloadData();
    });
  });
  // With no request under way no completion will take the panel down, so it is done here.
  if (!sent) hide(true);
}

// Replaces only the comments and leaves modelBlog_ alone. It does not raise the waiting panel; the
// caller does that first.
void SVMSMeBlogDetailViewController::doUserBlogComment() {
  std::weak_ptr<SVMSMeBlogDetailViewController> weak = self<SVMSMeBlogDetailViewController>();
  const bool sent = me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadBlogComments(blogId(), [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page || !page->ended(result)) return;
      page->comments_ = result.comments;
      page->tableView_->didEndRefresh(true);
      page->tableView_->reloadData();
    });
  });
  if (!sent) hide(true);
}

void SVMSMeBlogDetailViewController::clickSendCommentButton() {
  // The keyboard goes down even when there is nothing to send, and the hide notification then
  // takes the bar away.
  growingTextView_->resignFirstResponder();
  if (requestType_ == kNothing) return;
  const std::string text = growingTextView_->text();
  std::weak_ptr<SVMSMeBlogDetailViewController> weak = self<SVMSMeBlogDetailViewController>();
  auto published = [weak](const me::SpaceManager::Result& result) {
    auto page = weak.lock();
    if (!page || !page->ended(result)) return;
    // ended has just removed the panel, so it is raised again for the second request. After a
    // failed publish the comments are not fetched.
    page->showWaitingWithTitle("加载中...", true);
    page->doUserBlogComment();
  };
  const bool sent = me::withSpaceManager([&](me::SpaceManager& manager) {
    // A comment needs the owner's id and the entry's id; a reply is addressed by the id of the
    // comment it answers.
    if (requestType_ == kComment) {
      manager.publishBlogComment(userID, blogId(), text, published);
    } else if (blogCommet_) {
      manager.publishBlogReply(me::fieldText(blogCommet_->commentId), text, published);
    }
  });
  if (sent) showWaitingWithTitle("加载中...", true);
}

// The datum's type is the message: a comment pointer asks for a reply, a double reports a new
// article height, and anything else, such as the entry button's pointer, starts a comment on the
// entry. The pointer form of any_cast yields null on a mismatch instead of throwing, but it wants
// the exact type: a float height would end up in the last branch.
void SVMSMeBlogDetailViewController::SVViewController(ui::View& caller, const std::any& datum) {
  if (const auto* comment = std::any_cast<std::shared_ptr<SVBlogCommet>>(&datum)) {
    requestType_ = kReply;
    // Counts only while requestType_ is kReply; starting a comment on the entry leaves it set.
    blogCommet_ = *comment;
    growingTextView_->becomeFirstResponder();
    return;
  }
  if (std::any_cast<double>(&datum)) {
    // Makes the table ask again for the height and cell of the entry row, which also places the
    // button under the resized article.
    tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 0)}, ui::TableViewRowAnimation::None);
    return;
  }
  (void)caller;
  requestType_ = kComment;
  growingTextView_->becomeFirstResponder();
}

void SVMSMeBlogDetailViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  // The comments are not paged here, so other directions are ignored.
  if (direction == 0) doRequestBlogDetail();
}

void SVMSMeBlogDetailViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSMeBlogDetailViewController::numberOfRowsInSection(ui::TableView&, int) {
  // The entry row exists even before the fetch, so the author and time can show at once.
  return 1 + (comments_ ? static_cast<int>(comments_->count()) : 0);
}

std::optional<double> SVMSMeBlogDetailViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
  // Until the fetch succeeds modelBlog_ is null and the row gets the height of an empty article.
  // Comments are shifted by one: row 1 is comment 0. A missing comment takes no height.
  if (indexPath.row == 0) return SVMSBlogTextCell::calHeight(modelBlog_.get());
  auto comment = comments_ ? comments_->objectAtIndexAs<SVBlogCommet>(static_cast<size_t>(indexPath.row - 1)) : nullptr;
  return comment ? SVMScommentCell::doMScometCountHeigtFrame(*comment) : 0;
}

std::shared_ptr<ui::TableViewCell> SVMSMeBlogDetailViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto self = this->self<SVMSMeBlogDetailViewController>();
  auto delegate = std::static_pointer_cast<SVApplicationDelegate>(self);
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<SVMSBlogTextCell>(
        tableView.dequeueReusableCellWithIdentifier(SVMSBlogTextCell::kReuseIdentifier));
    if (!cell) {
      cell = ui::TableViewCell::make<SVMSBlogTextCell>(ui::TableViewCellStyle::Default,
                                                        SVMSBlogTextCell::kReuseIdentifier);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(delegate);
    // Without the fetched entry only the author's name, avatar and the fixed line are filled in;
    // the list's entry is not used for the article.
    if (modelBlog_) cell->setItems(modelBlog_.get(), author_.get());
    else if (author_) cell->setItems(nullptr, author_.get());
    // The time comes from the list's entry, so it shows before the fetch and does not change with
    // it.
    if (listBlog_) cell->setITemsPublitime(*listBlog_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVMScommentCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMScommentCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVMScommentCell>(ui::TableViewCellStyle::Default, SVMScommentCell::kReuseIdentifier);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set on every pass, since a cell may be new or reused and holds its delegate only weakly.
  cell->setDelegate(delegate);
  cell->setItems(comments_ ? comments_->objectAtIndexAs<SVBlogCommet>(static_cast<size_t>(indexPath.row - 1)) : nullptr);
  return cell;
}

void SVMSMeBlogDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
}
