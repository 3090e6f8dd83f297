/*
 * Shows a user's message board and lets the reader write on it. Opening the page, pulling the
 * table and a successful publish all lead to request, whose reply replaces messages_, the list
 * that the table's rows are read from. The input bar waits below the screen and is moved by the
 * keyboard notifications alone, so code that wants it up or down changes the text view's focus.
 * setUserId has to be called before the view loads, since the first request goes out from
 * viewDidLoad.
 */
#include "me/screens/space/SVMSMesageViewController.h"

#include "common/alerts/SVMessage.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "me/screens/space/SVMSMessageCell.h"
#include "me/screens/space/SpaceListLoading.h"
#include "me/space/SpaceManager.h"
#include "me/space/SpaceText.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

// Takes out both keyboard observers, which are registered under the raw this pointer.
SVMSMesageViewController::~SVMSMesageViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVMSMesageViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSMesageViewController>();
  std::weak_ptr<SVMSMesageViewController> weak = self;
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVMSMesageViewController::doBack);
  // The page owns its navigation item, so the action holds the page weakly to avoid a cycle.
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto page = weak.lock()) page->doNavItemMess();
  }, "classzone_liuyan_push@2x", "classzone_liuyan_push@2x");

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::make<SVFZEGOTableView>(frame, ui::TableViewStyle::Plain);
  tableView_->dateIdentifier = "SVMSMeBlogViewController";
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);
  markView()->setFrame(frame);
  // Comes after the table so that the bar lies above it, and before the observers, which use
  // inputBar_ without a check.
  buildInputBar();

  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::UIKeyboardWillShowNotification, nullptr, [weak](const rt::Notification& n) {
    auto page = weak.lock();
    if (!page) return;
    const double keyboard = ui::Keyboard::rectFromUserInfo(n.userInfo, ui::UIKeyboardFrameEndUserInfoKey).height();
    // Puts the bar's lower edge on the keyboard's upper edge. With a screen of 568, a keyboard of
    // 216 and the bar of 47, the top is 568 - 216 - 47 = 305, and the bar ends at 352, where the
    // keyboard starts.
    page->moveBar(ui::Screen::mainScreen().bounds().height() - keyboard - page->inputBar_->frame().height());
  });
  center.addObserver(this, ui::UIKeyboardWillHideNotification, nullptr, [weak](const rt::Notification&) {
    // A top equal to the screen's height is the place buildInputBar gave the bar, just out of
    // sight.
    if (auto page = weak.lock()) page->moveBar(ui::Screen::mainScreen().bounds().height());
  });

  // Messages the manager already holds are shown at once. A null list means there are none to show
  // yet, so the waiting panel goes up instead.
  me::withSpaceManager([&](me::SpaceManager& manager) { messages_ = manager.boardMessages(userId_); });
  if (messages_) {
    tableView_->reloadData();
  } else {
    showWaitingWithTitle("加载中...", true);
  }
  // Asks for the first page even when stored messages are shown. It follows the waiting panel,
  // because request may hide the panel at once when nothing could be sent.
  doRequsetMessage();
}

// Lays the bar out from back to front: background, field picture, text view, button. The fixed
// widths leave a gap of 5 between the field, which ends at 5 + 260 = 265, and the button at 270.
void SVMSMesageViewController::buildInputBar() {
  auto self = this->self<SVMSMesageViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  inputBar_ = ui::View::create(ui::RectMake(0, screen.height(), screen.width(), kBarHeight));
  auto background = ui::ImageView::create(ui::Image::named("shulukuang_bg.png")->stretchableImage(10, 20));
  background->setFrame(inputBar_->bounds());
  // The background follows the bar if the bar's size changes.
  background->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight | ui::ViewAutoresizingFlexibleWidth);
  inputBar_->addSubview(background);
  auto field = ui::ImageView::create(ui::Image::named("chat_shulukuang.png")->stretchableImage(10, 15));
  field->setFrame(ui::RectMake(5, 6, 260, 35));
  inputBar_->addSubview(field);
  textView_ = ui::TextView::create(ui::RectMake(5, 6, 260, 35));
  textView_->setFont(ui::Font::systemFont(15));
  // The text view covers the same rectangle as the field picture, so it must be clear for the
  // picture to show through.
  textView_->setBackgroundColor(ui::Color::clear());
  inputBar_->addSubview(textView_);
  sendButton_ = ui::Button::create(ui::RectMake(270, 8, 45, 31));
  sendButton_->setTitle("发送", ui::ControlStateNormal);
  sendButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  sendButton_->setBackgroundImage(ui::Image::named("addFriend_find_bnt_normal.png"), ui::ControlStateNormal);
  sendButton_->setBackgroundImage(ui::Image::named("addFriend_find_bnt_push.png"), ui::ControlStateHighlighted);
  // The button is kept by the page, so its action holds the page weakly.
  sendButton_->addTarget(this, [weak = std::weak_ptr(self)](ui::Control&) {
    if (auto page = weak.lock()) page->clickSendMessage();
  }, ui::ControlEventTouchUpInside);
  inputBar_->addSubview(sendButton_);
  view()->addSubview(inputBar_);
}

// Changes the vertical position alone; x, width and height stay as built.
void SVMSMesageViewController::moveBar(double top) {
  ui::Rect frame = inputBar_->frame();
  frame.origin.y = top;
  inputBar_->setFrame(frame);
}

void SVMSMesageViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  hide(true);
  // Giving up the focus closes the keyboard, so it does not stay open over the next screen.
  textView_->resignFirstResponder();
}

void SVMSMesageViewController::doRequsetMessage() { request(true); }

void SVMSMesageViewController::doRequsetMoreMessage() { request(false); }

// The one path for both page kinds: true asks for the first page, false for the next older one.
void SVMSMesageViewController::request(bool firstPage) {
  std::weak_ptr<SVMSMesageViewController> weak = self<SVMSMesageViewController>();
  const bool sent = me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadBoard(userId_, firstPage, [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      // A false return ends the reply here, so after a failure messages_ and the rows stay as they
      // were.
      if (!SpaceListLoading::ended(*page, *page->tableView_, result, {10, "请求失败"})) return;
      // The list is replaced, not appended to, as the manager delivers it already merged. It is
      // set before the helpers run because the table's counts and cells read it.
      page->messages_ = result.messages;
      SpaceListLoading::shown(*page->tableView_, result.hasMore);
      // A null list counts as empty. The call is made with false too, so the empty picture can go
      // away once messages are there.
      page->showNothing(!page->messages_ || page->messages_->count() == 0);
    });
  });
  // Without a manager no reply will come to end the waiting panel, so it is hidden here.
  if (!sent) hide(true);
}

// Taking the focus opens the keyboard, and its notification raises the bar. The text is emptied
// here and not after sending, so a draft left by a failed publish lasts until this button is
// touched again.
void SVMSMesageViewController::doNavItemMess() {
  textView_->setText("");
  textView_->becomeFirstResponder();
}

void SVMSMesageViewController::clickSendMessage() {
  const std::string text = textView_->text();
  if (text.empty()) return;
  // The bar goes down before the reply is known. The text was copied above and also stays in the
  // text view.
  textView_->resignFirstResponder();
  std::weak_ptr<SVMSMesageViewController> weak = self<SVMSMesageViewController>();
  me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.publishBoardMessage(userId_, text, [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      page->hide(true);
      if (!result.ok) {
        // The list and the typed text are left alone; the alert is the only sign of the failure.
        SVMessage::showDeviceSelectWithTag(10, "请求失败", {}, result.error, nullptr);
        return;
      }
      // The new message is not inserted by hand; it appears when the first page is loaded again.
      page->doRequsetMessage();
    });
  });
}

void SVMSMesageViewController::showNothing(bool empty) {
  SpaceListLoading::showNothing(nothingView_, *view(), empty, inputBar_);
}

void SVMSMesageViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  // Direction 0 asks for the first page and puts up the waiting panel; any other value asks for
  // older messages without the panel. request reports the end of either to the table.
  if (direction == 0) {
    showWaitingWithTitle("加载中...", true);
    doRequsetMessage();
  } else {
    doRequsetMoreMessage();
  }
}

void SVMSMesageViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSMesageViewController::numberOfRowsInSection(ui::TableView&, int) {
  return messages_ ? static_cast<int>(messages_->count()) : 0;
}

std::optional<double> SVMSMesageViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // A missing message is measured as an empty text, so the row still gets a height.
  auto message = messages_ ? messages_->objectAtIndexAs<SVModelMessage>(static_cast<size_t>(indexPath.row)) : nullptr;
  return SVMSMessageCell::heightForText(message ? me::fieldText(message->content) : std::string());
}

std::shared_ptr<ui::TableViewCell> SVMSMesageViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMSMessageCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMSMessageCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVMSMessageCell>(ui::TableViewCellStyle::Default, SVMSMessageCell::kReuseIdentifier);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // messages_ is used without a check because numberOfRowsInSection gives 0 rows while it is null,
  // so no cell is asked for then.
  if (auto message = messages_->objectAtIndexAs<SVModelMessage>(static_cast<size_t>(indexPath.row))) {
    cell->setItems(*message);
  }
  return cell;
}

// Touching a message closes the keyboard, and the hide notification then takes the bar down.
void SVMSMesageViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  textView_->resignFirstResponder();
}
