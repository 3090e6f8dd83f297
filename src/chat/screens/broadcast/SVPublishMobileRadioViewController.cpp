/*
 * Builds the broadcast form in code, keeps the picked photo and the receiver list as screen state,
 * and turns them into one stored message when the send button passes its checks. A picked image
 * takes two routes: a small copy goes into sendImageArr_ and is drawn by loadPic, while the full
 * image goes to a temp file that is copied only on publishing. Receivers live in sendUserArr, one
 * list object shared with the picker, so the name label is rebuilt each time the screen appears.
 * Publishing runs in a fixed order: copy the photo, build and hand over the message, then pop the
 * screen.
 */
#include "chat/screens/broadcast/SVPublishMobileRadioViewController.h"

#include <chrono>

#include "chat/manager/ChatManager.h"
#include "chat/media/SVChatHelper.h"
#include "chat/store/SVMediaMessage.h"
#include "chat/store/SessionHistory.h"
#include "common/base/ControlActions.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/CurrentUser.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/app/Localized.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// Wall-clock time, because the value is stored in the message; the tap interval in
// clickRightButton uses the clock's now() instead.
int64_t publishNowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(rt::Clock::shared().wallNow().time_since_epoch())
      .count();
}

// Used only to decide whether a field counts as empty; the message keeps the untrimmed text. For "
// a b \n" first is 2 and the last non-blank is 4, so the length is 4 - 2 + 1 = 3 and the result is
// "a b". Once first is found, the second search cannot fail, so the subtraction is well defined.
std::string publishTrimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// One fixed path links the two halves of the photo's route: the pick writes here and saveImage
// copies from here, so both must keep using this function.
std::filesystem::path publishTempPhoto() { return rt::Home::shared().root() / "tmp" / "publishHomeWork" / "temp1"; }

}  // namespace

// Needs the screen to be owned by a shared_ptr already, so it cannot be called from a constructor.
std::shared_ptr<SVPublishMobileRadioViewController> SVPublishMobileRadioViewController::self() {
  return std::static_pointer_cast<SVPublishMobileRadioViewController>(shared_from_this());
}

void SVPublishMobileRadioViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = self();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  setBarTitle(rt::tr("移动广播"));
  setBarLeftTarget(me, &SVPublishMobileRadioViewController::clickleftButton);
  auto send = ui::Button::buttonWithType(ui::ButtonType::Custom);
  send->setFrame({0, 0, 50, 30});
  send->setTitle("发送", ui::ControlStateNormal);
  onTouchUpInside<SVPublishMobileRadioViewController>(send, me, &SVPublishMobileRadioViewController::clickRightButton);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(send));

  // The page (the nib's layout).
  panScrollView_ = ui::View::make<ui::ScrollView>({0, 64, screen.width, screen.height - 64});
  // Makes a drag of the page reach scrollViewWillBeginDragging, which closes the keyboard; the
  // inner photo scroll view gets no delegate here.
  panScrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
  view()->addSubview(panScrollView_);
  const double W = screen.width - 20;
  titleBackgroundImageView_ = ui::View::make<ui::ImageView>({10, 10, W, 40});
  panScrollView_->addSubview(titleBackgroundImageView_);
  titleTextField_ = ui::View::make<ui::TextField>({20, 10, W - 20, 40});
  titleTextField_->setPlaceholder("标题");
  panScrollView_->addSubview(titleTextField_);
  textViewBackgroundImageView_ = ui::View::make<ui::ImageView>({10, 60, W, 120});
  panScrollView_->addSubview(textViewBackgroundImageView_);
  contentTextView_ = ui::TextView::create({15, 62, W - 10, 116});
  contentTextView_->setBackgroundColor(ui::Color::clear());
  panScrollView_->addSubview(contentTextView_);
  addImageBackgroundImageView_ = ui::View::make<ui::ImageView>({10, 190, W, 78});
  panScrollView_->addSubview(addImageBackgroundImageView_);
  imageBackgroundImageView_ = ui::View::make<ui::ImageView>({10, 190, W, 78});
  panScrollView_->addSubview(imageBackgroundImageView_);
  imageBackScrollView_ = ui::View::make<ui::ScrollView>({10, 190, W, 78});
  panScrollView_->addSubview(imageBackScrollView_);
  addImagePlaceholderLabel_ = ui::View::make<ui::Label>({100, 24, 150, 30});
  addImagePlaceholderLabel_->setText("添加图片");
  addImagePlaceholderLabel_->setTextColor(ui::Color::gray());
  // Created here without a frame or a superview; loadPic supplies both, as it also adds the
  // placeholder label to the photo scroll view.
  addImageButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  addImageButton_->setBackgroundImage(ui::Image::named("SVFZfriendZone_add_normal.png"), ui::ControlStateNormal);
  onTouchUpInside<SVPublishMobileRadioViewController>(addImageButton_, me,
                                                      &SVPublishMobileRadioViewController::addImageButtonClick);
  // The top of 284 is the photo area's 190 + 78 plus a gap of 16. loadPic computes the same sum
  // again from the current height, so a changed gap has to be changed in both places.
  selectSendUserBackgroundView_ = ui::View::make<ui::View>({10, 284, W, 45});
  selectSendUserBackgroundView_->setBackgroundColor(ui::Color::whiteColor());
  panScrollView_->addSubview(selectSendUserBackgroundView_);
  sendUserButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  sendUserButton_->setFrame({0, 0, W, 45});
  sendUserButton_->setTitle("接收者:", ui::ControlStateNormal);
  onTouchUpInside<SVPublishMobileRadioViewController>(sendUserButton_, me,
                                                      &SVPublishMobileRadioViewController::sendSelectButtonClick);
  selectSendUserBackgroundView_->addSubview(sendUserButton_);
  sendUserNameLabel_ = ui::View::make<ui::Label>({70, 0, W - 80, 45});
  // The label lies over sendUserButton_, so it must not take touches, or taps on the names would
  // not open the picker.
  sendUserNameLabel_->setUserInteractionEnabled(false);
  selectSendUserBackgroundView_->addSubview(sendUserNameLabel_);
  // These two calls come last because they dereference the views created above, and loadPic also
  // reads their frames.
  loadMyView();
  loadPic();
}

// Returning from the receiver picker passes through here, which is how a changed selection reaches
// the label.
void SVPublishMobileRadioViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  loadSendUserName();
}

void SVPublishMobileRadioViewController::loadMyView() {
  auto image = ui::Image::named("SVPublishHomework_fabu")->resizableImage({3, 0, 3, 0});
  titleBackgroundImageView_->setImage(image);
  textViewBackgroundImageView_->setImage(image);
  addImageBackgroundImageView_->setImage(image);
  sendUserButton_->setBackgroundImage(image, ui::ControlStateNormal);
}

// Each name gets a leading space, so A and B show as " A B". Entries that are not a UserInfo, or
// have no name, are left out of the label, though receiverText still writes the id of a nameless
// user.
void SVPublishMobileRadioViewController::loadSendUserName() {
  std::string names;
  for (const auto& entry : *sendUserArr)
    if (auto user = std::dynamic_pointer_cast<UserInfo>(entry); user && !user->userName.value_or("").empty())
      names += " " + *user->userName;
  sendUserNameLabel_->setText(names);
}

// Rebuilds the photo area from sendImageArr_, so it must run after every change to that list. The
// grid has four columns: with a width of 300, g is 300 / 4 - 65 = 10, which puts the columns at x
// = 5, 80, 155 and 230.
void SVPublishMobileRadioViewController::loadPic() {
  const std::size_t n = sendImageArr_.size();
  const double w = imageBackScrollView_->frame().size.width;
  const double g = w / 4 - kPhotoSide;
  // One row needs 6.5 + 65 + 6.5 = 78 and a second adds 71.5, giving 149.5. The switch comes at
  // four photos because the add button's slot is counted too and then falls into the second row.
  const double height = n < 4 ? 78 : 149.5;
  for (const auto& view : {std::static_pointer_cast<ui::View>(imageBackgroundImageView_),
                           std::static_pointer_cast<ui::View>(imageBackScrollView_)}) {
    const ui::Rect f = view->frame();
    view->setFrame({f.origin.x, f.origin.y, f.size.width, height});
  }
  // The row count n / 4 + 1 includes the add button's slot: n = 3 gives one row (78), n = 4 gives
  // two (149.5).
  imageBackScrollView_->setContentSize({w, static_cast<double>(n / 4 + 1) * 71.5 + 6.5});
  const ui::Rect scroll = imageBackScrollView_->frame();
  const ui::Rect users = selectSendUserBackgroundView_->frame();
  selectSendUserBackgroundView_->setFrame({users.origin.x, scroll.origin.y + scroll.size.height + 16, users.size.width,
                                           users.size.height});
  // Old buttons are dropped before new ones are made, so each remaining tag equals the photo's
  // current index, which picClick relies on.
  for (const auto& button : photoButtons_) button->removeFromSuperview();
  photoButtons_.clear();
  addImagePlaceholderLabel_->setHidden(false);
  imageBackScrollView_->addSubview(addImagePlaceholderLabel_);
  // The buttons are held by the screen, so a strong pointer in their handlers would form a cycle
  // and keep the screen alive.
  std::weak_ptr<SVPublishMobileRadioViewController> weak = self();
  // Runs one step past the last photo on purpose: the step i == n places the add button in the
  // next free slot.
  for (std::size_t i = 0; i <= n; ++i) {
    const double x = g / 2 + (g + kPhotoSide) * static_cast<double>(i % 4);
    const double y = static_cast<double>(i / 4) * 71.5 + 6.5;
    if (i < n) {
      addImagePlaceholderLabel_->setHidden(true);
      auto photo = ui::Button::buttonWithType(ui::ButtonType::Custom);
      photo->setFrame({x, y, kPhotoSide, kPhotoSide});
      photo->setImage(sendImageArr_[i], ui::ControlStateNormal);
      photo->setTag(static_cast<long>(i));
      photo->addTarget(this, [weak](ui::Control& control) {
        if (auto screen = weak.lock()) screen->picClick(control.tag());
      }, ui::ControlEventTouchUpInside);
      imageBackScrollView_->addSubview(photo);
      photoButtons_.push_back(photo);
    } else {
      addImageButton_->setFrame({x, y, kPhotoSide, kPhotoSide});
      imageBackScrollView_->addSubview(addImageButton_);
    }
  }
  // With one photo present the add button disappears, and deleting that photo brings it back
  // through the next loadPic.
  addImageButton_->setHidden(n > 0);
}

void SVPublishMobileRadioViewController::resignInputs() {
  titleTextField_->resignFirstResponder();
  contentTextView_->resignFirstResponder();
}

void SVPublishMobileRadioViewController::scrollViewWillBeginDragging(ui::ScrollView&) { resignInputs(); }

void SVPublishMobileRadioViewController::touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {
  resignInputs();
}

void SVPublishMobileRadioViewController::clickleftButton() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVPublishMobileRadioViewController::sendSelectButtonClick() {
  resignInputs();
  auto picker = ui::ViewController::make<SVSendMuchViewController>();
  picker->canSelectAll = true;
  picker->delegate = std::static_pointer_cast<SVSendMuchViewControllerDelegate>(self());
  // Shares the pointer, not a copy of the list, so changes made by the picker are already in
  // sendUserArr when it closes.
  picker->sendUserIdArray = sendUserArr;
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

// The list argument is ignored because the selection is already in the shared sendUserArr; all
// that remains is to pop the picker, which leads to viewWillAppear and a fresh label.
void SVPublishMobileRadioViewController::sendMuchViewControllerDelegate(
    SVSendMuchViewController& picker, const std::shared_ptr<SVHorizonView::Entries>&) {
  if (auto navigation = picker.navigationController()) navigation->popViewControllerAnimated(true);
}

void SVPublishMobileRadioViewController::addImageButtonClick() {
  resignInputs();
  // The system picker on the photo library; its answer comes on the main queue.
  std::weak_ptr<SVPublishMobileRadioViewController> weak = self();
  // The answer may arrive after the screen has gone, so only a weak pointer is captured; a null
  // image changes nothing.
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& image) {
    auto screen = weak.lock();
    if (screen && image) screen->imagePickerControllerDidFinishPickingImage(image);
  });
}

// Only a thumbnail is kept in memory, sized in pixels for the 65-point button: at scale 2 it is
// fitted into 130 x 130. The image itself goes to the temp path, whose folder has to exist before
// the save.
void SVPublishMobileRadioViewController::imagePickerControllerDidFinishPickingImage(
    const std::shared_ptr<ui::Image>& image) {
  const double scale = ui::Screen::mainScreen().scale();
  addPic(SVCommonServe::imageFitSize(image, {kPhotoSide * scale, kPhotoSide * scale}));
  static_cast<void>(rt::Files::createDirectories(publishTempPhoto().parent_path()));
  SVCommonServe::saveImageDataToLocalDish(image, publishTempPhoto().string(), false, [](bool) {});
}

void SVPublishMobileRadioViewController::alert(const std::string& message) {
  ui::AlertView::create("提示", message, nullptr, "确定")->show();
}

// A null image is ignored, and a second photo is refused with an alert, leaving the list and the
// layout as they were.
void SVPublishMobileRadioViewController::addPic(const std::shared_ptr<ui::Image>& image) {
  if (!image) return;
  if (sendImageArr_.size() >= 1) {
    alert("最多只能加1张图");
    return;
  }
  sendImageArr_.push_back(image);
  loadPic();
}

// The index is the button's tag and is checked against the list before use. The preview goes into
// the key window rather than this screen's view, so it can also cover the navigation bar; without
// a key window nothing opens.
void SVPublishMobileRadioViewController::picClick(long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= sendImageArr_.size()) return;
  resignInputs();
  auto window = ui::Window::keyWindow();
  if (!window) return;
  preview_ = ui::View::make<SVShowImageView>(window->bounds());
  preview_->showType = 1;
  preview_->setDelegate(std::static_pointer_cast<SVShowImageViewDelegate>(self()));
  preview_->arrOfPlaceholderPicture = {sendImageArr_[static_cast<std::size_t>(index)]};
  preview_->loadImage();
  window->addSubview(preview_);
  ui::Screen::mainScreen().setStatusBarHidden(true);
}

// Removes the photo the preview reports and forgets its stored path, so that a later message
// cannot name a deleted picture. The path is cleared and the grid rebuilt even when the index is
// out of range.
void SVPublishMobileRadioViewController::showImageViewClickDelegate(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < sendImageArr_.size())
    sendImageArr_.erase(sendImageArr_.begin() + index);
  imageLocalPath.reset();
  loadPic();
}

void SVPublishMobileRadioViewController::clickRightButton() {
  const double now =
      std::chrono::duration<double>(rt::Clock::shared().now().time_since_epoch()).count();
  // A negative timeIterval_ means no tap has been accepted yet. Ignored taps do not move the mark:
  // after a tap at 10.0 s, one at 10.3 is dropped and one at 10.6 passes.
  if (timeIterval_ >= 0 && now - timeIterval_ < kMinTapInterval) return;
  // Set before the checks, so a tap that ends in an alert also starts the interval. The checks
  // then run in order, and only the first failure is shown.
  timeIterval_ = now;
  if (publishTrimmed(titleTextField_->text()).empty()) {
    alert("标题栏为空，请输入标题");
    titleTextField_->becomeFirstResponder();
  } else if (publishTrimmed(contentTextView_->text()).empty()) {
    alert("内容为空，请输入内容");
    contentTextView_->becomeFirstResponder();
  } else if (sendUserArr->empty()) {
    alert("请选择发送对象");
  } else {
    publish();
  }
}

void SVPublishMobileRadioViewController::saveImage() {
  const std::string path = SVChatHelper::getDocumentImageFilePath();
  // Only a copy that is there may be named by the stored message.
  if (!rt::Files::copyItem(publishTempPhoto(), path).ok()) return;
  // The trailing slash limits the prefix test to whole folder names. With documents as
  // "/h/Documents/", the path "/h/Documents/a/b" is stored as "a/b"; a path outside that folder is
  // kept whole.
  const std::string documents = rt::Home::shared().documents().string() + "/";
  imageLocalPath = path.rfind(documents, 0) == 0 ? path.substr(documents.size()) : path;
}

// Names and ids are joined in step, so the nth id belongs to the nth receiver. The separator
// depends on either string being non-empty: if the first receiver (12) has no name and the second
// is B (34), the result is " B||12 34". An empty list gives "||".
std::string SVPublishMobileRadioViewController::receiverText(const SVHorizonView::Entries& receivers) {
  std::string names, ids;
  for (const auto& entry : receivers) {
    auto user = std::dynamic_pointer_cast<UserInfo>(entry);
    if (!user) continue;
    if (!names.empty() || !ids.empty()) {
      names += " ";
      ids += " ";
    }
    names += user->userName.value_or("");
    ids += std::to_string(user->userID);
  }
  return names + "||" + ids;
}

void SVPublishMobileRadioViewController::publish() {
  // Must come before the message is built, which reads imageLocalPath; if the copy fails, the
  // broadcast still goes out without a new path.
  if (!sendImageArr_.empty()) saveImage();
  updateLastSessionWithNames(receiverText(*sendUserArr));
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<MessageData> SVPublishMobileRadioViewController::updateLastSessionWithNames(const std::string& names) {
  // Read once so that every time in the message agrees.
  const int64_t nowMillis = publishNowMillis();
  const std::string sender =
      rt::UserDefaults::standard().stringForKey("realName").value_or("").empty()
          ? std::string("自己")
          : *rt::UserDefaults::standard().stringForKey("realName");
  auto message = std::make_shared<MessageData>();
  // A missing user id becomes "0", and text that does not start with a number also parses to 0.
  message->userId = static_cast<int32_t>(std::strtol(CurrentUser::currentUserId().value_or("0").c_str(), nullptr, 10));
  message->contentType = 5;
  message->msgContent = titleTextField_->text();
  // Whole seconds here but milliseconds in item->time: 1700000000123 is stored as 1700000000 in
  // the message and unchanged in the sub-message.
  message->creatTime = nowMillis / 1000;
  message->receiveName = names;
  message->mediaPath = imageLocalPath.value_or("");
  auto item = std::make_shared<SVMediaMessage>();
  item->userId = message->userId;
  item->action = 3;
  item->type = 1;
  item->title = titleTextField_->text();
  item->time = nowMillis;
  item->content = contentTextView_->text();
  item->photoUrl = imageLocalPath.value_or("");
  message->subMessage = std::vector<std::shared_ptr<SVMediaMessage>>{item};
  // The manager files it under the conversation, with the user's stored name
  // and avatar; the screen leaves it alone from here.
  if (auto manager = chat::ChatManager::current()) manager->storePublishedBroadcast(message, sender, nowMillis);
  // Returned even when there is no current chat manager, in which case the message was built but
  // not stored.
  return message;
}
