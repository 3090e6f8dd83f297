/*
 * Builds the screen of one chat, fills its table from stored history, pages in older rows and
 * takes the screen down again. init() has to run before the view loads, because loadChatData()
 * uses the data operation made there, and loadChatView() has to come before loadChatData(), which
 * fills the table. chatDataArray is the shared state: loading and paging edit that one vector in
 * place, the table callbacks read it, and cells hold the same pointer. Reaching the top starts
 * pageOlder(), which ends in a delayed applyOlderPage(), with paging_ blocking a second request in
 * between. teardown() detaches the views, delegates and observers, and the destructor runs it too.
 */
#include "chat/screens/conversation/SVChatViewController.h"

#include <algorithm>
#include <chrono>

#include "chat/manager/ChatManager.h"
#include "chat/media/SVChatHelper.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/ChatDateRow.h"
#include "chat/screens/bubbles/SVChatTableViewCell.h"
#include "chat/screens/bubbles/VoiceSingle.h"
#include "chat/screens/conversation/ConversationTarget.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/helpers/NSStringValidateNSString.h"
#include "foundation/session/CurrentUser.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "relations/model/SVModelPublic.h"

namespace {

// Wall-clock time in whole seconds since the epoch, the unit scheduledTimer() needs to subtract a
// message's creatTime from it.
int64_t conversationNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

}  // namespace

SVChatViewController::SVChatViewController() = default;

// teardown() works with the raw this pointer and not self(), since shared_from_this() can no
// longer give an owner once destruction has begun.
SVChatViewController::~SVChatViewController() { teardown(); }

// Needs a shared_ptr that already owns the object, so it can't be called from the constructor.
// That is why registering as a delegate waits for init().
std::shared_ptr<SVChatViewController> SVChatViewController::self() {
  return std::static_pointer_cast<SVChatViewController>(shared_from_this());
}

void SVChatViewController::init() {
  if (initialized_) return;  // openers that make it by name may run init again
  // Set before the rest of the work, so a repeated call returns at the check above and neither
  // registers the delegate twice nor replaces dataOperation_.
  initialized_ = true;
  SVUIViewController::init();
  SVChatMessageCenter::sharedInstance()->addDelegate(
      std::static_pointer_cast<SVChatMessageCenterDelegate>(self()), rt::mainQueue());
  chatDataArray->reserve(10);
  voiceDownloadingArray->reserve(10);
  keyboardHeight_ = 0;
  voiceAnimationView = ui::View::make<ui::ImageView>(ui::Rect{});
  lastVoicePath = "lastVocie";
  dataOperation_ = SVChatDataOperation::create();
  lastVoicePath = "";
}

double SVChatViewController::screenWidth() const { return ui::Screen::mainScreen().bounds().size.width; }
double SVChatViewController::screenHeight() const { return ui::Screen::mainScreen().bounds().size.height; }

// Gives 0 when there is no input bar or it has no text control yet, so the layout sums in
// tableViewScrollToBottomWithAnimation() still work for a read-only conversation.
double SVChatViewController::inputTextHeight() const {
  if (!textInputView_ || !textInputView_->textInputControl()) return 0;
  return textInputView_->textInputControl()->frame().size.height;
}

std::shared_ptr<ModelObject> SVChatViewController::target() const {
  return ConversationTarget(*this).record();
}

// Null both when no public model was handed over and when the object is of another type, so
// callers have to check the result.
std::shared_ptr<SVModelPublic> SVChatViewController::publicAccount() const {
  return std::dynamic_pointer_cast<SVModelPublic>(publicModel);
}

void SVChatViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // The order matters: loadChatView() makes the table and spinner, and loadChatData() then resizes
  // the spinner, reloads the table and scrolls it.
  addObservers();
  loadChatView();
  loadChatData();
}

// The input bar observes only between appearing and disappearing, so each addObserver() here is
// paired with the removeObserver() in viewWillDisappear(). A read-only conversation has no bar,
// hence the null checks.
void SVChatViewController::viewWillAppear(bool animated) {
  if (textInputView_) textInputView_->addObserver();
  SVUIViewController::viewWillAppear(animated);
  if (textInputView_) rt::NotificationCenter::defaultCenter().postNotificationName("hidVoiceView");
}

void SVChatViewController::viewWillDisappear(bool animated) {
  if (textInputView_) textInputView_->removeObserver();
  SVUIViewController::viewWillDisappear(animated);
}

void SVChatViewController::loadChatView() {
  const double W = screenWidth();
  const double H = screenHeight();
  view()->setBackgroundColor(ui::Color::rgb255(229, 229, 229));

  // The table fills the space between the top bars and the input bar. With a screen 667 high it
  // starts at 64 and is 667 - 45 - 64 = 558 high, so it ends at 622, where the bar begins.
  tableView_ = ui::TableView::make<SVTableView>({0, kBarsHeight, W, H - kInputHeight - kBarsHeight},
                                                ui::TableViewStyle::Plain);
  tableView_->setDataSource(self());
  tableView_->setDelegate(self());
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableView_);

  loadingView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  loadingView_->setHidesWhenStopped(true);
  loadingView_->setFrame({tableView_->frame().size.width / 2, 0, 30, 30});

  auto item = navigationItem();
  // The button's closure holds the screen weakly, so the navigation item does not keep the screen
  // alive; a tap after the screen has gone does nothing.
  std::weak_ptr<SVChatViewController> weak = self();
  auto right = [weak] {
    if (auto screen = weak.lock()) screen->clickRightButton();
  };
  const bool readOnly = chatModel == kTargetFromId;
  const ConversationTarget conversation(*this);
  if (chatType == ConversationKind::Discussion) {
    changeDiscussionName();  // the name comes from the store
  } else if (auto title = conversation.title()) {
    setBarTitle(*title);
  }
  // A read-only conversation gets no right button even when its kind has icons for one.
  if (auto icons = conversation.rightButtonIcons(); icons && !readOnly)
    CustomBarButtonItem::setBarRightCustomTarget(*item, right, icons->normal, icons->pressed);

  placeBackButton();

  // Without an input bar the table takes its 45 points as well: 603 high on a screen of 667.
  // Returning here leaves textInputView_ null, which is why the other methods test it before use.
  if (readOnly) {
    tableView_->setFrame({0, kBarsHeight, W, H - kBarsHeight});
    return;
  }
  std::shared_ptr<SVModelPublic> account;
  // account is set only when the public account has at least one menu entry. Missing or null menus
  // are read as an empty array, so such an account gets mode 1, the same as an ordinary chat, and
  // not mode 2.
  if (isPublicAccount(chatType)) {
    auto candidate = publicAccount();
    const rt::Json menus = candidate && candidate->menus ? *candidate->menus : rt::Json();
    if (SVPublicMenus::createWithArray(menus.is_null() ? rt::Json::array() : menus)->count() > 0) account = candidate;
  }
  textInputView_ = SVTextInputView::create({0, H - kInputHeight, W, SVTextInputView::kInitialHeight},
                                           account ? 2 : 1, self(), account);
  if (isPublicAccount(chatType)) textInputView_->setBackgroundColor(ui::Color::clear());
  textInputView_->setDelegate(self());
  textInputView_->setTableView(tableView_);
  view()->addSubview(textInputView_);
}

// Tries three sources in turn: the name in the stored conversation row, then the DiscussionMembers
// string in the user defaults, then a number. With no usable name and no members string,
// discussion 42 is titled "42".
void SVChatViewController::changeDiscussionName() {
  const int32_t id = rt::intValue(rt::valueForKey(
      toDiscussInfo ? toDiscussInfo->toDictionary() : rt::Json::object(), "groupId"));
  auto row = chat::ChatManager::readConversation(ConversationKind::Discussion, id);
  if (row && NSStringValidateNSString::isAvailableNSString(rt::Json(row->userName))) {
    setBarTitle(row->userName);
    return;
  }
  const rt::Json members = rt::UserDefaults::standard().objectForKey("DiscussionMembers");
  if (members.is_string()) {
    setBarTitle(members.get<std::string>());
  } else {
    setBarTitle(std::to_string(row ? row->userId : id));
  }
}

// Starts the list afresh: rows and kept heights are cleared together, then the first page is read.
// The lock covers the refill but not the final scroll. std::mutex is not recursive, so nothing
// called inside the block may take lock_ again.
void SVChatViewController::loadChatData() {
  std::optional<SVChatHistory> page;
  {
    std::lock_guard guard(lock_);
    chatDataArray->clear();
    rowHeights_.clear();
    dataOperation_->delegate = std::static_pointer_cast<SVChatDataOperationDelegate>(self());
    ConversationTarget(*this).configure(*dataOperation_);
    // A negative type after configure() means there is nothing to read, and the screen shows an
    // empty table.
    page = dataOperation_->type >= 0 ? dataOperation_->getChatHistoryDataWithCnt(kFirstPageCount) : std::nullopt;
    const std::size_t count = page ? page->size() : 0;
    // A page shorter than 15 entries, date entries included, means no older page is expected. The
    // empty frame makes heightForHeaderInSection() return 0, so no gap is left above the first
    // row.
    if (count < static_cast<std::size_t>(kFirstPageCount) && loadingView_) loadingView_->setFrame({});
    if (count > 0) {
      auto rows = rowsOfHistory(*page);
      // Fills the existing vector and does not swap in a new one, because cells were given this
      // same pointer and would otherwise go on reading the old list.
      chatDataArray->assign(rows->begin(), rows->end());
      reloadTableView();
      updateMessageStatus();
    } else if (tableView_) {
      tableView_->reloadData();
    }
  }
  // Scrolls only when the rows overflow the table; a short conversation stays at the top.
  if (!chatDataArray->empty() && tableView_ &&
      tableView_->contentSize().height > tableView_->frame().size.height) {
    scrollToLastRow(true);
  }
}

// Collects the rows from the top down to and including the first message. Rows of date 1000,
// message A, message B give {null, 1000}, {A, 0}. With no message in the list the result holds
// dates alone, and pageOlder() then gets a null boundary.
SVChatHistory SVChatViewController::historyHead() const {
  SVChatHistory history;
  for (const auto& row : *chatDataArray) {
    if (auto message = std::dynamic_pointer_cast<MessageData>(row)) {
      history.push_back({message, 0});
      break;
    }
    if (auto date = std::dynamic_pointer_cast<ChatDateRow>(row)) {
      history.push_back({nullptr, static_cast<int64_t>(date->seconds)});
    }
  }
  return history;
}

// The reverse of historyHead(): date entries become new ChatDateRow objects, while messages go in
// as the same objects the page holds.
std::shared_ptr<SVChatViewController::Rows> SVChatViewController::rowsOfHistory(const SVChatHistory& history) {
  auto rows = std::make_shared<Rows>();
  for (const auto& item : history) {
    if (item.isDate()) {
      rows->push_back(ChatDateRow::create(static_cast<double>(item.date)));
    } else {
      rows->push_back(item.message);
    }
  }
  return rows;
}

void SVChatViewController::removoeNotifition() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
}

void SVChatViewController::reloadTableView() {
  if (!tableView_) return;
  (void)tableView_->becomeFirstResponder();
  tableView_->reloadData();
  // Lays out at once, so that code running straight after, such as the contentSize check in
  // loadChatData(), sees the new rows and not the old measurements.
  tableView_->layoutIfNeeded();
}

// Arms one check 5 seconds from now. scheduledTimer() does not arm another, and the weak pointer
// lets the screen go away while the check is pending.
void SVChatViewController::updateMessageStatus() {
  std::weak_ptr<SVChatViewController> weak = self();
  rt::performAfterDelay(
      weak, "scheduledTimer", std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::seconds(5)), [weak] {
        if (auto screen = weak.lock()) screen->scheduledTimer();
      });
}

void SVChatViewController::scheduledTimer() {
  const int64_t now = conversationNow();
  for (const auto& row : *chatDataArray) {
    auto message = std::dynamic_pointer_cast<MessageData>(row);
    // Skips date rows, messages not in status 3 and sends that are still recent. A message 30
    // seconds old is left alone; at 31 seconds it is marked 2, the failed status.
    if (!message || message->msgSendStatus != 3 || now - message->creatTime <= kStaleSendingSeconds) continue;
    message->msgSendStatus = 2;
    // The row in memory has already changed by now; without a current manager only the store write
    // is left out.
    if (auto manager = chat::ChatManager::current()) manager->updateMessage(*message);
  }
}

void SVChatViewController::scrollToLastRow(bool animated) {
  // An empty list would give row index -1 below, so it returns first.
  if (!tableView_ || chatDataArray->empty()) return;
  tableView_->layoutIfNeeded();
  tableView_->scrollToRowAtIndexPath(
      ui::IndexPath::indexPathForRow(static_cast<int>(chatDataArray->size()) - 1, 0),
      ui::TableViewScrollPosition::Bottom, animated);
}

void SVChatViewController::keyboardHeightChangedWithHeight(int height, bool isShow) {
  // Both values are stored before any scrolling, since tableViewScrollToBottomWithAnimation()
  // later computes the table's position from them.
  keyboardHeight_ = height;
  isKeyboardShow_ = isShow;
  if (isShow && !chatDataArray->empty() && tableView_ &&
      tableView_->contentSize().height > tableView_->frame().size.height) {
    scrollToLastRow(true);
  }
}

// Brings the last row into view above the keyboard by sliding the table, without changing its
// height. H is the screen height, T the input text height, C the content height and K the keyboard
// height. The examples below use H = 667, T = 33 and K = 253.
void SVChatViewController::tableViewScrollToBottomWithAnimation(bool animated) {
  if (!tableView_ || chatDataArray->empty()) return;
  tableView_->layoutIfNeeded();
  const double H = screenHeight();
  const double W = screenWidth();
  const double T = inputTextHeight();
  const double C = tableView_->contentSize().height;
  const double K = keyboardHeight_;
  ui::Rect frame = tableView_->frame();
  // With the keyboard hidden the frame stays as it is, and scrolling happens only when the content
  // is taller than 667 - 64 - 33 = 570.
  if (!isKeyboardShow_) {
    if (C > H - kBarsHeight - T) scrollToLastRow(animated);
    return;
  }
  // Long content: the table moves up by the keyboard and any text height beyond the standard bar,
  // here to y = 64 - (253 - 45 + 33) = -177. If it is already there, only the scroll is needed,
  // and that one may be animated.
  if (C >= H - kBarsHeight - T) {
    const double y = kBarsHeight - (K - kInputHeight + T);
    if (frame.origin.y != y) {
      tableView_->setFrame({0, y, W, frame.size.height});
      scrollToLastRow(false);
    } else {
      scrollToLastRow(animated);
    }
  } else if (C < H - kBarsHeight - K - T) {
    // Content shorter than 667 - 64 - 253 - 33 = 317 fits above the keyboard, so the table returns
    // to its normal place under the bars.
    tableView_->setFrame({0, kBarsHeight, W, frame.size.height});
  } else {
    // In between, the table rises by the part of the content that does not fit, plus the bar
    // height. Content of 400 overflows 317 by 83, giving y = 64 - 83 - 45 = -64.
    tableView_->setFrame({0, kBarsHeight - (C - (H - kBarsHeight - K - T)) - kInputHeight, W, frame.size.height});
    scrollToLastRow(animated);
  }
}

// --- Table -------------------------------------------------------------------------------------------

int SVChatViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) {
  return static_cast<int>(chatDataArray->size());
}

double SVChatViewController::heightOfRow(const std::shared_ptr<rt::Object>& row) {
  auto message = std::dynamic_pointer_cast<MessageData>(row);
  // Anything that is not a message counts as a date row, with a fixed height that needs no
  // keeping.
  if (!message) return kDateRowHeight;
  // The conversation kind and screen width go into the lookup along with the message, because the
  // same message can differ in height between kinds: a received voice row is 76 high in a group
  // and 56 elsewhere.
  const ConversationRowHeights::Context context{toWire(chatType), screenWidth()};
  if (auto kept = rowHeights_.find(*message, context)) return *kept;
  const double height = measureRow(message);
  rowHeights_.keep(message, context, height);
  return height;
}

double SVChatViewController::measureRow(const std::shared_ptr<MessageData>& message) {
  // Voice rows have fixed heights and need no bubble. Only another member's voice message in a
  // group takes the taller 76; the user's own stays at 56. With no current user id, "0" stands in
  // for it.
  if (message->contentType == 2) {
    const bool group = isMemberConversation(chatType);
    const int32_t me = rt::intValue(rt::Json(CurrentUser::currentUserId().value_or("0")));
    return group && message->userId != me ? kGroupVoiceRowHeight : kVoiceRowHeight;
  }
  // Other messages are measured by a temporary bubble that is never added to a view. It gets the
  // same voice state as the visible cells, then the message, and is asked for its height.
  auto measure = SVChatContentBaseView::create(ui::Rect{});
  measure->setType(toWire(chatType));
  measure->setLastVoicePath(lastVoicePath);
  measure->setVoiceAnimationView(voiceAnimationView);
  measure->setVoiceDownloadingArray(voiceDownloadingArray);
  measure->setAvPlay(audioPlayer);
  measure->setMessage(message);
  return measure->getContentCellHeight();
}

std::optional<double> SVChatViewController::heightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                    const ui::IndexPath& indexPath) {
  // An index outside the list gives height 0 and no read past the end of the vector.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= chatDataArray->size()) return 0.0;
  return heightOfRow((*chatDataArray)[static_cast<std::size_t>(indexPath.row)]);
}

std::shared_ptr<ui::TableViewCell> SVChatViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVChatTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = SVChatTableViewCell::create();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  // A reused cell still carries the values of the row it showed before, so these fields are
  // assigned for new and reused cells alike, and setMessage() comes last, once the rest is in
  // place.
  cell->type = toWire(chatType);
  cell->model = target();
  // This shares the pointer and does not copy the rows, so the cell sees later insertions and
  // removals.
  cell->chatDataArray = chatDataArray;
  cell->index = indexPath.row;
  cell->voiceDownloadingArray = voiceDownloadingArray;
  cell->audioPlayer = audioPlayer;
  cell->voiceAnimationView = voiceAnimationView;
  cell->lastVoicePath = lastVoicePath;
  const auto row = static_cast<std::size_t>(indexPath.row);
  cell->setMessage(row < chatDataArray->size() ? (*chatDataArray)[row] : nullptr);
  return cell;
}

std::shared_ptr<ui::View> SVChatViewController::viewForHeaderInSection(ui::TableView& /*tableView*/, int /*section*/) {
  // The header view and its height both depend on spinnerInTable_, so once that is false the next
  // reload drops the spinner and its space together.
  return spinnerInTable_ ? std::static_pointer_cast<ui::View>(loadingView_) : nullptr;
}

std::optional<double> SVChatViewController::heightForHeaderInSection(ui::TableView& /*tableView*/, int /*section*/) {
  return spinnerInTable_ && loadingView_ ? loadingView_->frame().size.height : 0.0;
}

void SVChatViewController::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
  if (textInputView_) textInputView_->growTextViewresignFirstResponder();
}

void SVChatViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Acts only at exactly offset 0. paging_ keeps further scroll events there from starting a
  // second read while one is under way.
  if (scrollView.contentOffset().y != 0 || paging_ || chatDataArray->empty()) return;
  pageOlder();
}

void SVChatViewController::pageOlder() {
  // From here until applyOlderPage() finishes, scrolling is off and paging_ is set. A path that
  // gives up early has to undo both, as the one without a manager does, or the table would stay
  // frozen.
  paging_ = true;
  tableView_->setScrollEnabled(false);
  // The page is read before the first message shown, so only the rows down
  // to it go along; the rows shown keep their objects (and kept heights).
  SVChatHistory head = historyHead();
  // Has to be read before head is moved into the request below. Holding the pointer also keeps the
  // message object alive, so applyOlderPage() can look it up by identity.
  std::shared_ptr<MessageData> boundary = head.empty() ? nullptr : head.back().message;
  auto manager = chat::ChatManager::current();
  if (!manager) {
    paging_ = false;
    tableView_->setScrollEnabled(true);
    return;
  }
  std::weak_ptr<SVChatViewController> weak = self();
  manager->readOlderMessages(dataOperation_, std::move(head), [weak, boundary](const chat::PageResult& read) {
    auto screen = weak.lock();
    // The spinner is null once teardown() has run, so an answer arriving after that is dropped
    // even if something still holds the screen.
    if (!screen || !screen->loadingView_) return;
    auto rows = rowsOfHistory(read.page);
    if (!rows->empty()) {
      if (!screen->loadingView_->isAnimating()) screen->loadingView_->startAnimating();
    } else {
      if (screen->loadingView_->isAnimating()) screen->loadingView_->stopAnimating();
      screen->spinnerInTable_ = false;  // nothing older is left
    }
    // The rows are inserted 0.3 seconds after the read, and the spinner can show during that
    // pause. The list may change meanwhile, so the boundary travels along to be checked again.
    rt::performAfterDelay(weak, std::chrono::duration_cast<rt::Clock::Duration>(
                                    std::chrono::duration<double>(kPagingDelay)),
                          [weak, rows, boundary] {
                            if (auto later = weak.lock()) later->applyOlderPage(boundary, rows);
                          });
  });
}

void SVChatViewController::applyOlderPage(const std::shared_ptr<MessageData>& boundary,
                                          const std::shared_ptr<Rows>& older) {
  // Rows may have come or gone during the pause; they stay. The page goes
  // above the row it was read before, and is dropped when that row has gone
  // (deleted, or the conversation cleared).
  const bool shown = !boundary || std::find(chatDataArray->begin(), chatDataArray->end(),
                                            std::static_pointer_cast<rt::Object>(boundary)) != chatDataArray->end();
  // A null boundary means no message was shown when the page was requested, so there is no row to
  // look for and the page is accepted.
  const long n = shown ? static_cast<long>(older->size()) : 0;
  if (n > 0) {
    chatDataArray->insert(chatDataArray->begin(), older->begin(), older->end());
    reloadTableView();
    // Row n has to exist before scrolling to it. If the list was empty, 10 inserted rows make 10 -
    // 1 < 10 true, and a plain reload is done.
    if (tableView_->numberOfRowsInSection(0) - 1 < n) {
      tableView_->reloadData();
    } else {
      // After n rows go in above, the row that was first has index n. With 10 older rows it is now
      // row 10, and putting it at the top without animation keeps the reader's place.
      tableView_->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(n), 0),
                                         ui::TableViewScrollPosition::Top, false);
      tableView_->flashScrollIndicators();
    }
  } else if (!spinnerInTable_) {
    tableView_->reloadData();  // the spinner's header goes
  }
  if (loadingView_->isAnimating()) loadingView_->stopAnimating();
  // Runs on every path through this method, even when the page was empty or dropped, so the table
  // can scroll and page again.
  tableView_->setScrollEnabled(true);
  paging_ = false;
}

void SVChatViewController::fileDownSuccessed(const SVChatMessageCenterDelegate::Model& model) {
  // Downloads of other types leave the table alone. Type 13 is redrawn too, but only type 1
  // heights are measured again.
  if (!model || (model->contextType != 1 && model->contextType != 13) || !tableView_) return;
  // A picture's size may come from the file that just arrived.
  rowHeights_.forgetContentType(1);
  tableView_->reloadData();
}

// --- Leaving -----------------------------------------------------------------------------------------

void SVChatViewController::clickLeftButton() {
  // Popping can release the navigation stack's reference to this screen; the local pointer keeps
  // it alive until the method returns.
  auto keep = self();
  stopPlayVoiceWhenTapOther();
  dataOperation_->releaseNewMsgObserver();
  auto navigation = navigationController();
  if (!navigation) return;
  // The first matching case decides the way back: a public account goes back one screen, a stack
  // rooted in the recent list goes to that root, popToKelpa_ goes to the root and then selects tab
  // 1, and anything else goes back one screen.
  if (publicModel) {
    navigation->popViewControllerAnimated(true);
    return;
  }
  const auto& stack = navigation->viewControllers();
  if (!stack.empty() && stack.front()->className() == kRecentListClass) {
    navigation->popToRootViewControllerAnimated(true);
    return;
  }
  if (popToKelpa_) {
    if (auto window = ui::Window::keyWindow()) window->setBackgroundColor(ui::Color::whiteColor());
    auto tabs = navigation->tabBarController();
    navigation->popToRootViewControllerAnimated(false);
    if (tabs) tabs->setSelectedIndex(1);  // the conversation list
    return;
  }
  navigation->popViewControllerAnimated(true);
}

void SVChatViewController::placeBackButton(const std::optional<std::string>& title) {
  // Untitled, the arrow alone: the screen below may have a title wider than
  // the button. A retitled back-style button keeps its arrow.
  if (!title) return setBarLeftTarget(self(), &SVChatViewController::clickLeftButton);
  CustomBarButtonItem::setBarLeftTarget(*navigationItem(), self(),
                                        rt::weakCallback(self(), &SVChatViewController::clickLeftButton), title);
}

void SVChatViewController::clickRightButton() {
  auto page = ConversationTarget(*this).detailsPage();
  // A conversation kind without a details page gives an empty result, and the tap then does
  // nothing.
  if (page) InformationScreenInputs::push(navigationController(), page->fill, page->title);
}

// Works on the playback state in VoiceSingle, not on this screen's own audioPlayer. It stops the
// player, then resets the playing bubble: its labels show the player's current time, or 0 without
// a player, and its images stop animating.
void SVChatViewController::stopPlayVoiceWhenTapOther() {
  auto& voice = VoiceSingle::singleObject();
  if (voice.voicePlay && voice.voicePlay->isPlaying()) voice.voicePlay->stop();
  if (voice.imageView) {
    const double played = voice.voicePlay ? voice.voicePlay->currentTime() : 0;
    for (const auto& sub : voice.imageView->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
        label->setText(SVChatHelper::convertTimeToStr(static_cast<int64_t>(played)));
      } else if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub)) {
        image->stopAnimating();
      }
    }
    // Forgetting the bubble keeps a later call from changing its labels again. The notification
    // below is posted even when nothing was playing.
    voice.imageView.reset();
  }
  rt::NotificationCenter::defaultCenter().postNotificationName("stopVoicePlaying");
}

// May run more than once, since the pointers it follows are checked first and reset afterwards;
// the destructor relies on this when teardown() was already called.
void SVChatViewController::teardown() {
  toUserInfo.reset();
  toGroupInfo.reset();
  toDiscussInfo.reset();
  toClassInfo.reset();
  publicModel.reset();
  if (loadingView_) loadingView_->removeFromSuperview();
  loadingView_.reset();
  if (tableView_) {
    // The table is detached from the screen before it is released, so if another holder keeps it
    // alive it no longer calls back here.
    tableView_->setDelegate(nullptr);
    tableView_->setDataSource(nullptr);
    tableView_->removeFromSuperview();
  }
  tableView_.reset();
  // Empties the vector itself as well, because cells share it and would otherwise keep the rows
  // alive.
  if (chatDataArray) chatDataArray->clear();
  rowHeights_.clear();
  // The delegate is cleared first because the operation is also handed to the chat manager for
  // paging and may outlive this pointer.
  if (dataOperation_) dataOperation_->delegate.reset();
  dataOperation_.reset();
  if (voiceDownloadingArray) voiceDownloadingArray->clear();
  audioPlayer.reset();
  if (textInputView_) textInputView_->teardown();
  textInputView_.reset();
  // Observers and delayed calls are registered against this object, so both are dropped before its
  // address becomes invalid.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  rt::cancelPreviousPerformRequests(this);
}
