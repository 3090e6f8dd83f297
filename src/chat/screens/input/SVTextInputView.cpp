/*
 * Runs the chat input bar: it switches between keyboard, more panel, emoticon panel and voice
 * mode, and moves itself and the message table to match. Taps and focus changes set clickType_ and
 * call changeMode, which updates the flags and icons and then calls intputViewAnimationWithType or
 * growTextViewresignFirstResponder to move the views. Both work from keyboardHeight_, the height
 * of the band below the strip, which the keyboard notifications also write. Text leaves through
 * controlMessageCount, pictures and drawings through the delegate or InputBarScreens.
 */
#include "chat/screens/input/SVTextInputView.h"

#include <algorithm>

#include "chat/screens/input/InputBarScreens.h"

#include "common/emotion/EmoticonTable.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Screen.h"

namespace {

// Where a text of more than `limit` UTF-16 units is cut: at `limit`, or one
// unit earlier when that would split a surrogate pair.
std::size_t cutPoint(const std::u16string& text, std::size_t limit) {
  // A high surrogate just before the cut has its other half just after it. With a limit of 4 and a
  // high surrogate at index 3 the cut falls at 3, so the pair moves whole into the rest. The first
  // two tests keep the index in range and leave a text that ends at the limit uncut.
  if (limit > 0 && limit < text.size() && text[limit - 1] >= 0xD800 && text[limit - 1] <= 0xDBFF)
    return limit - 1;
  return limit;
}

}  // namespace

// make passes on a frame alone, so the chat type, parent and account go in through build. No other
// method may run before build, which creates the subviews and screens_ that they use without a
// null check.
std::shared_ptr<SVTextInputView> SVTextInputView::create(
    const ui::Rect& frame, int chatType, const std::shared_ptr<ui::ViewController>& parent,
    const std::shared_ptr<SVModelPublic>& arrChatMenuInfo) {
  auto bar = ui::View::make<SVTextInputView>(frame);
  bar->build(chatType, parent, arrChatMenuInfo);
  return bar;
}

SVTextInputView::~SVTextInputView() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<SVTextInputView> SVTextInputView::self() {
  return std::static_pointer_cast<SVTextInputView>(shared_from_this());
}

double SVTextInputView::screenWidth() const { return ui::Screen::mainScreen().bounds().size.width; }
double SVTextInputView::screenHeight() const { return ui::Screen::mainScreen().bounds().size.height; }
double SVTextInputView::stripHeight() const { return textInputControl_->textInputView->frame().size.height; }

// The view animation options keep the curve in the bits from 16 up, so the starting curve 7
// becomes 458752.
ui::AnimationOptions SVTextInputView::curveOptions() const {
  return static_cast<ui::AnimationOptions>(curve_) << 16;
}

void SVTextInputView::setButtonImages(const std::shared_ptr<ui::Button>& button, const char* normal,
                                      const char* highlighted) {
  button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
  button->setImage(ui::Image::named(highlighted), ui::ControlStateHighlighted);
}

void SVTextInputView::build(int chatType, const std::shared_ptr<ui::ViewController>& parent,
                            const std::shared_ptr<SVModelPublic>& account) {
  chatType_ = chatType;
  const double W = screenWidth();
  auto me = self();

  textInputControl_ = SVTextInputControlView::create({}, chatType);
  textInputControl_->textViewBackGroundView->setImage(ui::Image::named("wenzi_bg.png"));
  textInputControl_->iChatType = chatType;
  textInputControl_->delegate = me;
  textInputControl_->TskButton->setImage(ui::Image::named("tsk_button.png"), ui::ControlStateNormal);
  addSubview(textInputControl_);

  // In chat type 2 the menu bar takes the top 45 points and the text strip starts below it. The
  // change button and returnToMenu later swap these two positions, and the strip's left button
  // takes the icon for going back to the menu.
  if (chatType == 2) {
    publicNumberTextView_ = SVPulicNumberTextView::create({0, 0, W, 45}, 2, account);
    setButtonImages(publicNumberTextView_->ChangeButton, "zidingyi.png", "zidingyi2.png");
    publicNumberTextView_->delegate = me;
    publicNumberTextView_->setBackgroundColor(ui::Color::clear());
    addSubview(publicNumberTextView_);
    textInputControl_->setFrame({0, 45, 320, 45});
    setButtonImages(textInputControl_->TskButton, "zidingyi_fanhui.png", "zidingyi_fanhui2.png");
  }

  const ui::Rect background = textInputControl_->textViewBackGroundView->frame();
  // Uses the text background's frame, since both views are placed on textInputView. Its height,
  // 33, becomes the one-line height from which the field grows.
  growingTextView_ = ui::View::make<SVGrowingTextView>(
      {background.origin.x, 6, background.size.width, background.size.height});
  auto inner = growingTextView_->internalTextView();
  inner->setScrollEnabled(false);
  inner->setUserInteractionEnabled(true);
  inner->setContentInset({0, 2, 0, 0});
  inner->setReturnKeyType(ui::ReturnKeyType::Send);
  inner->setScrollIndicatorInsets({5, 0, 5, 0});
  inner->setBackgroundColor(ui::Color::clear());
  growingTextView_->setMinNumberOfLines(1);
  growingTextView_->setMaxNumberOfLines(3);
  growingTextView_->setFont(ui::Font::systemFont(15));
  growingTextView_->setBackgroundColor(ui::Color::clear());
  growingTextView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
  // Set after the font and line bounds, so height changes made during this setup do not reach
  // growingTextViewWillChangeHeight while the panels are still missing.
  growingTextView_->setDelegate(me);
  textInputControl_->textInputView->addSubview(growingTextView_);

  audioRecordView_ = ui::View::make<SVAudioRecordingView>(growingTextView_->frame());
  audioRecordView_->setBackgroundColor(ui::Color::clear());
  audioRecordView_->setHidden(true);
  audioRecordView_->recordingFrame = growingTextView_->frame();
  audioRecordView_->filePath.clear();
  // The cast gives null when the parent does not implement the recording delegate, and recordings
  // then have no receiver from here.
  audioRecordView_->delegate = std::dynamic_pointer_cast<SVAudioRecodingViewDelegate>(parent);
  textInputControl_->textInputView->addSubview(audioRecordView_);

  moreView_ = ui::View::make<SVChatAddMoreView>({0, 45, W, kPanelHeight});
  moreView_->setDelegate(me);
  addSubview(moreView_);
  faceView_ = ui::View::make<SVFaceDisPlayView>({0, 45, W, kPanelHeight});
  faceView_->setDelegate(me);
  faceView_->setHidden(true);
  addSubview(faceView_);

  screens_ = InputBarScreens::attach(me);
  // A flag is 1 while its mode is on and -1 otherwise. changeMode tests for 1 to tell a second tap
  // on the same button from a first one.
  clickAddFlag_ = clickFaceFlag_ = clickLuyinFlag_ = -1;
  keyboardHeight_ = 0;
  selfHeight_ = kInitialHeight;
  curve_ = 7;
}

void SVTextInputView::addObserver() {
  // Guards against registering twice, which would run every handler twice per notification.
  if (observing_) return;
  observing_ = true;
  auto& center = rt::NotificationCenter::defaultCenter();
  std::weak_ptr<SVTextInputView> weak = self();
  center.addObserver(this, ui::UIKeyboardWillShowNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillShow(n);
  });
  center.addObserver(this, ui::UIKeyboardWillHideNotification, nullptr, [weak](const rt::Notification&) {
    auto bar = weak.lock();
    if (!bar) return;
    // From here the band counts as one panel high, so a panel that replaces the keyboard finds the
    // right height.
    bar->keyboardHeight_ = static_cast<int>(kPanelHeight);
    // Once the hiding is over (a panel may take the band meanwhile), a bar
    // left above an empty band goes down with the keyboard.
    rt::mainQueue()->async([weak] {
      if (auto bar = weak.lock()) bar->followHiddenKeyboard();
    });
  });
  // Keeps the height in step when the keyboard changes size while it is up. The frame is not moved
  // here; keyboardWillShow does that.
  auto endHeight = [weak](const rt::Notification& n) {
    if (auto bar = weak.lock())
      bar->keyboardHeight_ = static_cast<int>(
          ui::Keyboard::rectFromUserInfo(n.userInfo, ui::UIKeyboardFrameEndUserInfoKey).size.height);
  };
  center.addObserver(this, ui::UIKeyboardDidShowNotification, nullptr, endHeight);
  center.addObserver(this, ui::UIKeyboardWillChangeFrameNotification, nullptr, endHeight);
}

void SVTextInputView::removeObserver() {
  auto& center = rt::NotificationCenter::defaultCenter();
  for (const char* name : {ui::UIKeyboardWillShowNotification, ui::UIKeyboardWillHideNotification,
                           ui::UIKeyboardDidShowNotification, ui::UIKeyboardWillChangeFrameNotification})
    center.removeObserver(this, name);
  observing_ = false;
}

// Cuts the links from the subviews back to the bar, so late taps, text changes and notifications
// no longer act on it. removeObserver drops four named registrations, while this drops whatever is
// registered under the bar. The menu bar exists in chat type 2 alone, hence its null check.
void SVTextInputView::teardown() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
  textInputControl_->delegate.reset();
  growingTextView_->setDelegate(nullptr);
  moreView_->setDelegate(nullptr);
  faceView_->setDelegate({});
  if (publicNumberTextView_) publicNumberTextView_->delegate.reset();
  audioRecordView_->delegate.reset();
}

void SVTextInputView::keyboardWillShow(const rt::Notification& notification) {
  // The curve is read only when the notification carries one; otherwise the last curve stays in
  // use for the bar's animations.
  if (notification.userInfo.is_object() &&
      notification.userInfo.contains(ui::UIKeyboardAnimationCurveUserInfoKey))
    curve_ = notification.userInfo[ui::UIKeyboardAnimationCurveUserInfoKey].get<int>();
  keyboardHeight_ = static_cast<int>(
      ui::Keyboard::rectFromUserInfo(notification.userInfo, ui::UIKeyboardFrameEndUserInfoKey).size.height);
  if (auto d = delegate()) d->keyboardHeightChangedWithHeight(keyboardHeight_, true);
  auto me = self();
  // Puts the strip's foot on the keyboard's top edge. On a screen 568 high with a strip of 45 and
  // a keyboard of 216, y is 568 - 45 - 216 = 307.
  ui::View::animateWithDuration(0, [me] {
    me->setFrame({0, me->screenHeight() - me->stripHeight() - me->keyboardHeight_, me->screenWidth(),
                  me->selfHeight_});
    me->tableViewAnimationWithTime(0, false);
  });
}

// --- Geometry -----------------------------------------------------------------

void SVTextInputView::tableViewAnimationWithTime(double time, bool withCurve) {
  // The table is optional, and the bar moves without it.
  if (!tableView_) return;
  const double H = screenHeight();
  const double A = H - 109;
  const double C = tableView_->contentSize().height;
  const double K = keyboardHeight_;
  const double h = stripHeight();
  double y;
  // The table is moved, not resized, and the formulas assume its height is A. With H 568, A is
  // 459; take K 216 and h 45. Content over 459 gives y -152, so the table's foot meets the strip's
  // top at 307. Content up to 243 fits above the strip and y stays 64. Between them the table
  // rises just enough: content of 300 gives y 7, and 7 + 300 is again 307.
  if (C > A)
    y = 109 - K - h;
  else if (C <= A - K + 45 - h)
    y = 64;
  else
    y = 64 - (K + h - 45 - (A - C));
  auto table = tableView_;
  const double W = screenWidth();
  ui::View::animateWithDuration(time, 0, withCurve ? curveOptions() : ui::ViewAnimationOptionNone, [table, y, W] {
    ui::Rect f = table->frame();
    table->setFrame({0, y, W, f.size.height});
  });
}

// Type 1 is the keyboard, 2 the more panel, 3 the emoticon panel and 4 the return from voice mode.
// Set keyboardHeight_ before calling, because every position below is worked out from it.
void SVTextInputView::intputViewAnimationWithType(int type) {
  if (auto d = delegate()) {
    d->isHiddenRecordViewWithBool(true);
    d->keyboardHeightChangedWithHeight(keyboardHeight_, true);
  }
  // Both panels start hidden and in front of the strip's siblings; place then unhides just the one
  // or two that the type calls for.
  moreView_->setHidden(true);
  faceView_->setHidden(true);
  bringSubviewToFront(moreView_);
  bringSubviewToFront(faceView_);

  const double H = screenHeight();
  const double W = screenWidth();
  const double h = stripHeight();
  auto me = self();
  // For types 2 and 3 the chosen panel goes right under the strip and the other one 216 points
  // lower. With a band of 216 that lower place is exactly the screen's bottom edge, so the second
  // panel is out of sight though not hidden. Types 1 and 4 park both panels there, and only when
  // raised is true.
  auto place = [me, type, h](bool raised) {
    me->setFrame({0, me->screenHeight() - h - me->keyboardHeight_, me->screenWidth(), me->selfHeight_});
    auto put = [&](const std::shared_ptr<ui::View>& panel, double y, bool shown) {
      panel->setFrame({0, y, me->screenWidth(), kPanelHeight});
      if (shown) panel->setHidden(false);
    };
    if (type == 2) {
      put(me->moreView_, h, true);
      put(me->faceView_, h + kPanelHeight, true);
    } else if (type == 3) {
      put(me->faceView_, h, true);
      put(me->moreView_, h + kPanelHeight, true);
    } else if (raised) {
      put(me->moreView_, h + kPanelHeight, false);
      put(me->faceView_, h + kPanelHeight, false);
    }
  };
  // The comparison is exact, so it holds for this one position of the bar. The table gets its
  // height of H - 109 back before it moves, because tableViewAnimationWithTime works out y for a
  // table of that height.
  if (frame().origin.y == H - kBarsHeight - h) {
    if (tableView_) {
      ui::Rect f = tableView_->frame();
      tableView_->setFrame({f.origin.x, f.origin.y, f.size.width, H - 109});
      tableView_->reloadData();
    }
    tableViewAnimationWithTime(0.15, true);
    ui::View::animateWithDuration(0.15, 0, curveOptions(), [place] { place(false); });
  } else if (keyboardHeight_ == static_cast<int>(kPanelHeight)) {
    tableViewAnimationWithTime(0.15, true);
    ui::View::animateWithDuration(0.15, 0, curveOptions(), [place] { place(true); });
  } else {
    // The band is not 216 high here, as with a taller keyboard. Type 1 lifts the bar onto the
    // keyboard and parks the panels. Type 4 just parks them, because changeMode gives the field
    // the keyboard right afterwards and that moves the bar.
    tableViewAnimationWithTime(0.15, true);
    auto park = [me, h, W] {
      me->moreView_->setFrame({0, h + kPanelHeight, W, kPanelHeight});
      me->faceView_->setFrame({0, h + kPanelHeight, W, kPanelHeight});
    };
    if (type == 1) {
      ui::View::animateWithDuration(0.15, 0, curveOptions(), [me, h, park] {
        me->setFrame({0, me->screenHeight() - h - me->keyboardHeight_, me->screenWidth(), me->selfHeight_});
        park();
      });
    } else if (type == 4) {
      park();
    }
  }
}

// Runs one turn of the main queue after the keyboard starts to hide. By then changeMode has shown
// its panel if the keyboard made way for one, and the tests below leave the bar up. Renewed
// editing, or an observer removed meanwhile, stops it too.
void SVTextInputView::followHiddenKeyboard() {
  if (!observing_ || growingTextView_->isEditingText()) return;
  if (!moreView_->isHidden() || !faceView_->isHidden()) return;
  if (frame().origin.y >= screenHeight() - stripHeight()) return;  // already at the foot
  growTextViewresignFirstResponder();
}

// Lowers the bar to the foot of the screen and ends the keyboard and panel modes. clickLuyinFlag_
// is left alone because changeMode calls this while entering voice mode, which has to last after
// the bar has gone down.
void SVTextInputView::growTextViewresignFirstResponder() {
  bringSubviewToFront(textInputControl_);
  if (auto d = delegate()) {
    d->isHiddenRecordViewWithBool(false);
    d->keyboardHeightChangedWithHeight(0, false);
  }
  growingTextView_->resignFirstResponder();
  const double W = screenWidth();
  const double h = stripHeight();
  auto me = self();
  ui::View::animateWithDuration(
      0.25, 0, curveOptions(),
      [me, W, h] {
        me->setFrame({0, me->screenHeight() - h, W, me->selfHeight_});
        me->moreView_->setFrame({0, h, W, kPanelHeight});
        me->faceView_->setFrame({0, h, W, kPanelHeight});
      },
      [weak = std::weak_ptr<SVTextInputView>(me)](bool) {
        // The panels are hidden once the slide has ended, so they stay visible on the way down.
        // The weak pointer lets the bar go away before that.
        if (auto bar = weak.lock()) {
          bar->moreView_->setHidden(true);
          bar->faceView_->setHidden(true);
        }
      });
  clickAddFlag_ = -1;
  setButtonImages(textInputControl_->addMoreButton, "tianjia@2x.png", "tianjia2@2x.png");
  clickFaceFlag_ = -1;
  setButtonImages(textInputControl_->faceButton, "biaoqing_new.png", "biaoqing2.png");
  // Not 0, although the bar is down: the next opening starts from a band of one panel's height.
  keyboardHeight_ = static_cast<int>(kPanelHeight);

  if (tableView_) {
    auto table = tableView_;
    const double H = screenHeight();
    // Measured before the table is resized. With content of 1000 and a table of 459, an offset of
    // 541 is the end. The block then computes the end again from the new height, so the last
    // message stays in view above a strip of several lines.
    const bool atEnd = h != 45 && table->contentOffset().y ==
                                      table->contentSize().height - table->frame().size.height;
    ui::View::animateWithDuration(0.15, 0, curveOptions(), [table, atEnd, W, H, h] {
      table->setFrame({0, kBarsHeight, W, H - kBarsHeight - h});
      if (atEnd) table->setContentOffset({0, table->contentSize().height - table->frame().size.height});
    });
  }
  if (auto d = delegate(); d && d->answersChatType()) d->removePubmenuView();
}

void SVTextInputView::growingTextViewWillChangeHeight(SVGrowingTextView& view, double height) {
  // d is the old height minus the new one, so it is negative when the field grows; view.frame()
  // still holds the old height because refitHeight calls this first. Going from 33 to 51 gives d =
  // -18: the bar's top moves up 18 and its height grows by 18, which keeps its foot in place.
  const double d = view.frame().size.height - height;
  if (d == 0) return;
  ui::Rect f = frame();
  f.origin.y += d;
  f.size.height -= d;
  setFrame(f);
  // Later moves rebuild the frame from selfHeight_, so without this the bar would fall back to its
  // former height.
  selfHeight_ = f.size.height;
  // The strip and its content view grow with the text (the bar's own height
  // does not resize them: they hang from its top).
  ui::Rect strip = textInputControl_->frame();
  strip.size.height -= d;
  textInputControl_->setFrame(strip);
  // Emoticons can add lines while their panel is open, so the panel is moved down to the strip's
  // new foot. stripHeight already includes the change, as the content view stretches with the
  // strip.
  if (clickFaceFlag_ == 1) {
    ui::Rect face = faceView_->frame();
    face.origin.y = stripHeight();
    faceView_->setFrame(face);
  }
  ui::Rect voice = textInputControl_->luyin->frame();
  voice.origin.y += height - view.frame().size.height;
  (void)voice;  // the strip's buttons keep to its foot by their resizing masks
  // Comes last because the table's position depends on the new strip height.
  tableViewAnimationWithTime(0, false);
}

// --- Modes --------------------------------------------------------------------

void SVTextInputView::showText() {
  // Undoes the hiding done on entering voice mode. Calling it when text is already showing changes
  // nothing.
  growingTextView_->setHidden(false);
  textInputControl_->textViewBackGroundView->setHidden(false);
  audioRecordView_->setHidden(true);
  textInputControl_->yuyinshuru->setHidden(true);
  textInputControl_->Prompt->setHidden(true);
}

// Acts on clickType_, which the caller sets first: 1 the field got the keyboard, 2 the more
// button, 3 the emoticon button, 4 the voice button.
void SVTextInputView::changeMode() {
  auto d = delegate();
  auto control = textInputControl_;
  switch (clickType_) {
    case 1:
      if (d) d->clickInputView();
      clickAddFlag_ = clickFaceFlag_ = -1;
      setButtonImages(control->addMoreButton, "tianjia.png", "tianjia2.png");
      setButtonImages(control->faceButton, "biaoqing_new.png", "biaoqing2.png");
      intputViewAnimationWithType(1);
      break;
    case 2:
      if (d) d->clickInputView();
      // A second tap goes back to the keyboard. The flag is not cleared here: taking the focus
      // calls growingTextViewDidBeginEditing, which comes back as type 1 and resets both panel
      // flags and icons. The emoticon case works the same way.
      if (clickAddFlag_ == 1) {
        setButtonImages(control->addMoreButton, "tianjia.png", "tianjia2.png");
        growingTextView_->becomeFirstResponder();
        break;
      }
      clickFaceFlag_ = -1;
      clickAddFlag_ = 1;
      clickLuyinFlag_ = -1;
      showText();
      // The keyboard goes first and the panel then takes over its band. The flag is already 1 by
      // now, so the mode is settled before any callbacks from the resigning field.
      growingTextView_->resignFirstResponder();
      setButtonImages(control->addMoreButton, "jianpan.png", "jianpan2.png");
      setButtonImages(control->faceButton, "biaoqing_new.png", "biaoqing2.png");
      setButtonImages(control->luyin, "yuyin.png", "yuyin2.png");
      intputViewAnimationWithType(2);
      break;
    case 3:
      if (d) d->clickInputView();
      if (clickFaceFlag_ == 1) {
        setButtonImages(control->faceButton, "biaoqing_new.png", "biaoqing2.png");
        growingTextView_->becomeFirstResponder();
        break;
      }
      clickAddFlag_ = -1;
      clickFaceFlag_ = 1;
      clickLuyinFlag_ = -1;
      showText();
      growingTextView_->resignFirstResponder();
      setButtonImages(control->addMoreButton, "tianjia.png", "tianjia2.png");
      setButtonImages(control->luyin, "yuyin.png", "yuyin2.png");
      setButtonImages(control->faceButton, "jianpan.png", "jianpan2.png");
      intputViewAnimationWithType(3);
      break;
    case 4:
      // The first tap hides the text field, shows the hold-to-talk views and lowers the bar. The
      // next one parks the panels, brings the field back and gives it the keyboard.
      if (clickLuyinFlag_ != 1) {
        clickFaceFlag_ = -1;
        clickLuyinFlag_ = 1;
        setButtonImages(control->luyin, "jianpan.png", "jianpan2.png");
        growingTextView_->setHidden(true);
        control->textViewBackGroundView->setHidden(true);
        audioRecordView_->setHidden(false);
        control->yuyinshuru->setHidden(false);
        control->Prompt->setHidden(false);
        growTextViewresignFirstResponder();
      } else {
        setButtonImages(control->luyin, "yuyin.png", "yuyin2.png");
        clickLuyinFlag_ = -1;
        intputViewAnimationWithType(4);
        showText();
        growingTextView_->becomeFirstResponder();
      }
      break;
    default:
      break;
  }
}

void SVTextInputView::luyingButtongClicked() {
  clickType_ = 4;
  changeMode();
}

void SVTextInputView::faceButtonClicked() {
  clickType_ = 3;
  // Set before changeMode so that the bar rises by one panel's height even if a taller keyboard
  // was up. If the tap leads back to the keyboard, keyboardWillShow writes the real height again.
  keyboardHeight_ = static_cast<int>(kPanelHeight);
  changeMode();
}

void SVTextInputView::addMoreButtonClicked() {
  clickType_ = 2;
  keyboardHeight_ = static_cast<int>(kPanelHeight);
  changeMode();
}

void SVTextInputView::growingTextViewDidBeginEditing(SVGrowingTextView&) {
  clickType_ = 1;
  changeMode();
}

void SVTextInputView::growingTextViewDidEndEditing(SVGrowingTextView& view) { view.resignFirstResponder(); }

bool SVTextInputView::growingTextViewShouldReturn(SVGrowingTextView&) {
  // The return key sends the text, and answering true keeps the line break out of the field.
  controlMessageCount();
  return true;
}

// --- Text ---------------------------------------------------------------------

void SVTextInputView::controlMessageCount() {
  // Keeps the bar alive in case a delegate call releases it between two parts.
  auto keep = self();
  for (;;) {
    // The limit counts UTF-16 units, not the bytes of the stored text, so a common Chinese
    // character counts as one. A text of 2n + 1 units with n as kMaxUnits goes out in order as n,
    // n and 1 if no pair is split, and one of 2n as n and n with no empty message after it. An
    // empty field still reaches the delegate as an empty string.
    const std::u16string text = rt::toUtf16(growingTextView_->text());
    if (text.size() <= kMaxUnits) {
      if (auto d = delegate()) d->sendMessageWithFilePath({}, 0, 0, rt::fromUtf16(text));
      growingTextView_->setText({});
      return;
    }
    const std::size_t cut = cutPoint(text, kMaxUnits);
    // The rest goes back into the field before the part is sent, so the field never holds text
    // that the delegate has already been given.
    growingTextView_->setText(rt::fromUtf16(text.substr(cut)));
    if (auto d = delegate()) d->sendMessageWithFilePath({}, 0, 0, rt::fromUtf16(text.substr(0, cut)));
  }
}

void SVTextInputView::intputFaceCodeStr(const std::string& code) {
  // The code goes at the end of the text, wherever the cursor is. setText also refits the height,
  // so the bar grows as emoticons are added.
  growingTextView_->setText(growingTextView_->text() + code);
}

void SVTextInputView::clickFaceDeleteButton() {
  growingTextView_->setText(EmoticonTable::deleteBackward(growingTextView_->text()));
}

void SVTextInputView::clickFaceSendButton() { controlMessageCount(); }

// --- Opening other screens ----------------------------------------------------

std::shared_ptr<ui::ViewController> SVTextInputView::getController() const {
  return screens_->controller();
}

std::shared_ptr<ui::NavigationController> SVTextInputView::getNavigationCtl() const {
  auto controller = getController();
  // Null both when the bar is under no controller and when that controller is in no navigation
  // stack, so callers must check.
  return controller ? controller->navigationController() : nullptr;
}

void SVTextInputView::clickMoreButton(ui::Button& button) {
  // Opening a screen and resetting the views both run outside code, so the bar holds itself until
  // the two are done.
  auto keep = self();
  screens_->openFromMorePanel(button);
  if (auto d = delegate()) d->resetTableViewAndInputView();
}

void SVTextInputView::tskButtonClicked(int chatType) {
  if (chatType == 1) {
    // Without a controller there is nothing to open the drawing screen from, and the bar stays as
    // it is. Chat types other than 1 and 2 do nothing.
    if (getController()) {
      screens_->openGraffiti(0, true);
      growTextViewresignFirstResponder();
    }
  } else if (chatType == 2) {
    returnToMenu();
  }
}

void SVTextInputView::toSendGraffiti(ui::ViewController& screen, int64_t duration,
                                     const std::string& videoFilePath) {
  if (auto navigation = screen.navigationController()) navigation->popViewControllerAnimated(true);
  // The duration is divided as an integer, so 2500 is passed on as 2 and 999 as 0. The third
  // argument tells the kinds apart: 3 here, 1 for a drawn image and 0 for text.
  if (auto d = delegate()) d->sendMessageWithFilePath(videoFilePath, duration / 1000, 3, {});
}

void SVTextInputView::toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) {
  if (auto navigation = screen.navigationController()) navigation->popViewControllerAnimated(true);
  if (auto d = delegate()) d->sendMessageWithFilePath(imageFilePath, 0, 1, {});
}

void SVTextInputView::captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int) {
  didFinishedPickUpWithCameraViewController(camera, image);
}

void SVTextInputView::didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                                const std::shared_ptr<ui::Image>& image) {
  auto keep = self();
  // The picture screen is opened while the camera is still presented. The result is not used, so
  // the camera closes even when the picture could not be written.
  screens_->openPictureScreen(image);
  camera.dismissViewControllerAnimated(true);
}

void SVTextInputView::imagePickerControllerDidFinishPickingImage(const std::shared_ptr<ui::Image>& image) {
  screens_->showAlbumPicture(image);
}

// --- Public-account menu bar ---------------------------------------------------

void SVTextInputView::PulicNumberTextViewDelegateClickMoreButton(ui::Button& button) {
  if (auto d = delegate()) d->clickSubMenu(button);
}

// Trades the menu bar for the text strip in two steps of 0.1 seconds: the menu slides down to 45
// and fades out, then the strip rises to 0. The second step starts in the completion so the two do
// not cross, and it is dropped if the bar is gone by then.
void SVTextInputView::PulicNumberTextViewDelegateclickChangeButton(ui::Button& button) {
  if (auto d = delegate()) d->clickChangeTypeButton(button);
  auto me = self();
  ui::View::animateWithDuration(
      0.1,
      [me] {
        ui::Rect f = me->publicNumberTextView_->frame();
        me->publicNumberTextView_->setFrame({f.origin.x, 45, f.size.width, f.size.height});
        me->publicNumberTextView_->setAlpha(0);
      },
      [weak = std::weak_ptr<SVTextInputView>(me)](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        ui::View::animateWithDuration(0.1, [bar] {
          ui::Rect f = bar->textInputControl_->frame();
          bar->textInputControl_->setFrame({f.origin.x, 0, f.size.width, f.size.height});
        });
      });
}

void SVTextInputView::returnToMenu() {
  // A band of 216 or more counts as raised, so the bar is lowered before the swap. In other chat
  // types there is no menu bar, and nothing more happens.
  if (keyboardHeight_ > 215) growTextViewresignFirstResponder();
  if (!publicNumberTextView_) return;
  ui::Rect menu = publicNumberTextView_->frame();
  // Sets the menu's starting place without animation, so that it fades in at 45 while the strip
  // sinks to the same place, and rises to 0 afterwards.
  publicNumberTextView_->setFrame({menu.origin.x, 45, menu.size.width, menu.size.height});
  auto me = self();
  ui::View::animateWithDuration(
      0.1,
      [me] {
        ui::Rect f = me->textInputControl_->frame();
        me->textInputControl_->setFrame({f.origin.x, 45, f.size.width, f.size.height});
        me->publicNumberTextView_->setAlpha(1);
      },
      [weak = std::weak_ptr<SVTextInputView>(me)](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        ui::View::animateWithDuration(
            0.1,
            [bar] {
              ui::Rect f = bar->publicNumberTextView_->frame();
              bar->publicNumberTextView_->setFrame({f.origin.x, 0, f.size.width, f.size.height});
            },
            [weak2 = std::weak_ptr<SVTextInputView>(bar)](bool) {
              // Clears the 216 that growTextViewresignFirstResponder leaves behind, so another
              // call with the bar still down does not lower it again.
              if (auto b = weak2.lock()) b->keyboardHeight_ = 0;
            });
      });
}
