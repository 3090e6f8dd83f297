/*
 * Shows a full-screen overlay with a panel for writing a verification message and, for types 0 and
 * 1, picking a role or family relation first. create() builds the views from the type and the
 * target's record, then animates the panel in. Choosing an entry stores its code in
 * lastSelectRelation_; sending passes the text and that code to the delegate and closes the
 * overlay. isRelationShow_ tracks the open list and closing_ marks a dismissal under way. The
 * handlers hold the view weakly, so they never keep it alive.
 */
#include "relations/screens/verify/SVAddRelationView.h"

#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/text/Utf16.h"
#include "relations/screens/groups/SVURPersonSignViewController.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/Screen.h"

namespace {

// Pairs the number handed to the delegate with the text shown in the list.
struct RelationChoice {
  int code;
  const char* name;
};

// The family relations offered for a male target, then for a female one, in
// the order shown (the names as the service shows them, leading blank kept).
const RelationChoice kMaleRelations[] = {
    {101, "丈夫"}, {103, "父亲"}, {105, "儿子"}, {107, "祖父"}, {109, "孙子"}, {110, " 哥哥"}, {111, "弟弟"},
    {114, "公公"}, {121, "舅舅"}, {123, "姨夫"}, {125, "外甥"}, {127, "表哥"}, {128, "表弟"}, {131, "伯父"},
    {132, "叔父"}, {136, "姑父"}, {137, "堂哥"}, {138, "堂弟"}, {141, "侄子"}, {143, "岳父"}, {145, "女婿"},
};
const RelationChoice kFemaleRelations[] = {
    {100, "妻子"}, {102, "母亲"}, {104, "女儿"}, {106, "祖母"}, {108, "孙女"}, {112, "姐姐"},
    {113, "妹妹"}, {115, "婆婆"}, {116, "儿媳"}, {118, "外祖母"}, {120, "外孙女"}, {122, "舅母"},
    {124, "姨母"}, {126, "外甥女"}, {129, "表姐"}, {130, "表妹"}, {133, "伯母"}, {134, "叔母"},
    {135, "姑母"}, {139, "堂姐"}, {140, "堂妹"}, {142, "侄女"}, {144, "岳母"},
};
const RelationChoice kClassRoles[] = {{1, "同学"}, {2, "老师"}};

// Reads a field as text whether the record holds a string or a number: "12" and 12 both give 12. A
// missing or null field gives an empty string.
std::string relationText(const rt::Json& dict, const char* key) {
  auto found = dict.find(key);
  if (found == dict.end() || found->is_null()) return {};
  return found->is_string() ? found->get<std::string>() : found->dump();
}

std::shared_ptr<ui::Label> relationLabel(const ui::Rect& frame, const std::string& text, double size,
                                         const ui::Color& color) {
  auto label = ui::View::make<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

std::shared_ptr<SVAddRelationView> SVAddRelationView::self() {
  return std::static_pointer_cast<SVAddRelationView>(shared_from_this());
}

// build() is a separate step because it calls self(), which needs the view to be owned by a
// shared_ptr already.
std::shared_ptr<SVAddRelationView> SVAddRelationView::create(int type, const std::shared_ptr<ModelObject>& sourceInfo) {
  auto view = ui::View::make<SVAddRelationView>(ui::Screen::mainScreen().bounds());
  view->build(type, sourceInfo);
  return view;
}

void SVAddRelationView::didMoveToWindow() {
  ui::View::didMoveToWindow();
  // This also runs when the view leaves its window, hence the window() test. messageTextView_ is
  // null until build() has run, and closing_ stops the keyboard from coming back during dismissal.
  if (window() && messageTextView_ && !closing_) messageTextView_->becomeFirstResponder();
}

// True for a man. Only "0" or the number 0 counts as female, so a record without a sex gets the
// male list.
bool SVAddRelationView::isManOrWoman() const { return relationText(source_, "sex") != "0"; }

// Fills the two parallel arrays: entry i of identityArray_ is the name shown and entry i of
// codeArray_ its code. Type 1 takes the family list for the target's sex, type 0 the class roles;
// other types leave the arrays untouched.
void SVAddRelationView::loadRelationWithType(int type) {
  // Generic because the lists are arrays of different lengths, and passing by reference keeps the
  // length for the range loop.
  auto fill = [this](const auto& choices) {
    identityArray_.clear();
    codeArray_.clear();
    for (const auto& choice : choices) {
      identityArray_.emplace_back(choice.name);
      codeArray_.push_back(std::to_string(choice.code));
    }
  };
  if (type == 1) {
    if (isManOrWoman())
      fill(kMaleRelations);
    else
      fill(kFemaleRelations);
  } else if (type == 0) {
    fill(kClassRoles);
  }
}

void SVAddRelationView::build(int type, const std::shared_ptr<ModelObject>& sourceInfo) {
  type_ = type;
  // With no source an empty object is kept, so later field lookups give empty text.
  source_ = sourceInfo ? sourceInfo->toDictionary() : rt::Json::object();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  std::weak_ptr<SVAddRelationView> weak = self();
  // Turns a member function into a button handler. The view owns its buttons, so the handler
  // captures a weak pointer to avoid an ownership cycle.
  auto on = [weak](void (SVAddRelationView::*action)()) {
    return [weak, action](ui::Control&) {
      if (auto view = weak.lock()) (view.get()->*action)();
    };
  };
  // Added before the panel so that it lies underneath and receives the taps that land outside the
  // panel.
  backGroundButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  backGroundButton_->setFrame({0, 0, screen.width, screen.height});
  backGroundButton_->setBackgroundColor(ui::Color::black().withAlpha(0));
  backGroundButton_->addTarget(this, on(&SVAddRelationView::clickBackGroundButton), ui::ControlEventTouchUpInside);
  addSubview(backGroundButton_);

  // Centres the 240-wide panel: on a 320-wide screen x is 160 - 120 = 40. It starts at y 0 and
  // slides down to 64 in the animation below.
  testingBackground_ = ui::View::make<ui::ImageView>({screen.width / 2 - 120, 0, 240, 200});
  testingBackground_->setImage(ui::Image::named("addFriend_bg.png")->resizableImage({10, 10, 10, 10}));
  testingBackground_->setUserInteractionEnabled(true);
  addSubview(testingBackground_);
  buildHeader();

  messageTextView_ = ui::View::make<ui::TextView>({10, 50, 220, 100});
  messageTextView_->setFont(ui::Font::systemFont(13));
  messageTextView_->setTextColor(ui::Color::black());
  messageTextView_->layer().setBorderColor(ui::Color::gray());
  messageTextView_->layer().setBorderWidth(0.5);
  messageTextView_->layer().setCornerRadius(2);
  messageTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
  testingBackground_->addSubview(messageTextView_);
  // The placeholder is a label inside the text view; textViewDidChange hides it while there is
  // text.
  alertLabel_ = relationLabel({8, 9, 200, 15}, kPlaceholder, 13, ui::Color::gray());
  messageTextView_->addSubview(alertLabel_);

  auto button = [&](const std::string& title, double x, void (SVAddRelationView::*action)()) {
    auto made = ui::Button::buttonWithType(ui::ButtonType::Custom);
    made->setFrame({x, 160, 49, 30});
    made->setTitle(title, ui::ControlStateNormal);
    made->titleLabel()->setFont(ui::Font::systemFont(14));
    made->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    made->setBackgroundImage(ui::Image::named("addFriend_find_bnt_normal.png"), ui::ControlStateNormal);
    made->setBackgroundImage(ui::Image::named("addFriend_find_bnt_push.png"), ui::ControlStateHighlighted);
    made->addTarget(this, on(action), ui::ControlEventTouchUpInside);
    testingBackground_->addSubview(made);
    return made;
  };
  cancelButton_ = button("取消", 20, &SVAddRelationView::clickCancelButton);
  sendButton_ = button("发送", 171, &SVAddRelationView::clickSendButton);

  setBackgroundColor(ui::Color::clear());
  // The start state has to be set before the animation block, which changes it to the visible end
  // state.
  testingBackground_->setAlpha(0);
  ui::View::animateWithDuration(0.2, [weak] {
    auto view = weak.lock();
    if (!view) return;
    auto frame = view->testingBackground_->frame();
    frame.origin.y = 64;
    view->testingBackground_->setFrame(frame);
    view->testingBackground_->setAlpha(1);
    view->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    view->backGroundButton_->setBackgroundColor(ui::Color::black().withAlpha(0.3));
  });
}

// Fills the top of the panel by type: 2 shows a person and 3 a class, each with logo, name and id,
// while 0 and 1 show the button that opens the choice list. Any other type leaves the top empty.
void SVAddRelationView::buildHeader() {
  if (type_ == 2 || type_ == 3) {
    const bool person = type_ == 2;
    auto logo = ui::View::make<SVFZPhotoView>({10, 10, 35, 35});
    logo->imageView()->setImage(ui::Image::named("svfz_icon_header"));
    logo->layer().setCornerRadius(3);
    logo->setClipsToBounds(true);
    const std::string url = relationText(source_, person ? "avatar" : "classLogo");
    if (!url.empty()) logo->setImageURLForURL(url);
    testingBackground_->addSubview(logo);
    testingBackground_->addSubview(
        relationLabel({55, 8, 130, 20}, relationText(source_, person ? "userName" : "className"), 14, ui::Color::black()));
    testingBackground_->addSubview(
        relationLabel({55, 25, 130, 20}, relationText(source_, person ? "userId" : "classId"), 12, ui::Color::gray()));
    return;
  }
  if (type_ != 0 && type_ != 1) return;
  loadRelationWithType(type_);
  // -1 means nothing chosen yet, and clickSendButton refuses to send while it stands.
  lastSelectRelation_ = -1;
  testingBackground_->addSubview(
      relationLabel({10, 10, 70, 30}, type_ == 1 ? "TA是您的:" : "选择角色:", 14, ui::Color::black()));
  selectRelation_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  selectRelation_->setFrame({80, 15, 80, 20});
  selectRelation_->setTitle("请选择", ui::ControlStateNormal);
  selectRelation_->titleLabel()->setFont(ui::Font::systemFont(13));
  selectRelation_->setTitleColor(ui::Color::gray(), ui::ControlStateNormal);
  selectRelation_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  selectRelation_->setTitleEdgeInsets({0, 2, 0, 20});
  selectRelation_->setBackgroundImage(ui::Image::named("addFriend_xuanzhe_normal.png"), ui::ControlStateNormal);
  selectRelation_->setBackgroundImage(ui::Image::named("addFriend_xuanzhe_push.png"), ui::ControlStateSelected);
  selectRelation_->setAdjustsImageWhenHighlighted(false);
  selectRelation_->setTag(kSelectButtonTag);
  std::weak_ptr<SVAddRelationView> weak = self();
  selectRelation_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto view = weak.lock()) view->clickSelectRelation();
      },
      ui::ControlEventTouchUpInside);
  testingBackground_->addSubview(selectRelation_);
}

// Works as a toggle: a tap with the list open closes it. Otherwise the list is built afresh from
// identityArray_ and added to the panel last, so it covers the message box.
void SVAddRelationView::clickSelectRelation() {
  if (isRelationShow_) {
    closeRelation();
    return;
  }
  dropDown_ = ui::View::make<ui::ImageView>({80, 33, 80, 0});
  dropDown_->setImage(ui::Image::named("addFriend_xialakuang.png")->resizableImage({10, 10, 5, 10}));
  dropDown_->setUserInteractionEnabled(true);
  dropDown_->setClipsToBounds(true);
  auto list = ui::View::make<ui::ScrollView>({0, 10, 80, 0});
  list->setBackgroundColor(ui::Color::clear());
  entryButtons_.clear();
  std::weak_ptr<SVAddRelationView> weak = self();
  for (std::size_t i = 0; i < identityArray_.size(); ++i) {
    auto entry = ui::Button::buttonWithType(ui::ButtonType::Custom);
    entry->setFrame({0, 35.0 * static_cast<double>(i), 80, 35});
    entry->setTag(static_cast<int>(i));
    entry->setTitle(identityArray_[i], ui::ControlStateNormal);
    entry->titleLabel()->setFont(ui::Font::systemFont(15));
    entry->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    entry->setTitleColor(ui::Color::rgb255(252, 50, 9), ui::ControlStateHighlighted);
    // Each handler keeps its own index, which clickContentRelation uses to look up both the name
    // and the code.
    const int index = static_cast<int>(i);
    entry->addTarget(
        this,
        [weak, index](ui::Control&) {
          if (auto view = weak.lock()) view->clickContentRelation(index);
        },
        ui::ControlEventTouchUpInside);
    list->addSubview(entry);
    entryButtons_.push_back(entry);
  }
  // Rows are 35 high with 5 to spare: the 21 male relations need 740 and scroll within 110, while
  // the two class roles need 75 and fit in 80.
  list->setContentSize({80, 35.0 * static_cast<double>(identityArray_.size()) + 5});
  dropDown_->addSubview(list);
  testingBackground_->addSubview(dropDown_);
  const bool family = type_ == 1;
  // The block captures this local copy, so it does not depend on dropDown_, which closeRelation()
  // may reset.
  auto drop = dropDown_;
  ui::View::animateWithDuration(0.25, [drop, list, family] {
    drop->setFrame({80, 33, 80, family ? 120.0 : 90.0});
    list->setFrame({0, 10, 80, family ? 110.0 : 80.0});
  });
  isRelationShow_ = true;
  if (selectRelation_) selectRelation_->setSelected(true);
}

// Safe to call with no list open, since the pointers are checked; it also returns the selector
// button to its unselected look.
void SVAddRelationView::closeRelation() {
  if (dropDown_) dropDown_->removeFromSuperview();
  dropDown_.reset();
  entryButtons_.clear();
  isRelationShow_ = false;
  if (selectRelation_) selectRelation_->setSelected(false);
}

void SVAddRelationView::clickContentRelation(int index) {
  // Checked against codeArray_ alone, which is enough because both arrays are filled together.
  if (index < 0 || static_cast<std::size_t>(index) >= codeArray_.size()) return;
  // For a male target, index 1 turns "103" into 103 and the button then reads "父亲".
  lastSelectRelation_ = std::stoi(codeArray_[static_cast<std::size_t>(index)]);
  if (selectRelation_) selectRelation_->setTitle(identityArray_[static_cast<std::size_t>(index)], ui::ControlStateNormal);
  closeRelation();
}

void SVAddRelationView::textViewDidBeginEditing(ui::TextView&) {
  // The open list overlaps the message box, so it gives way as soon as typing starts.
  if (isRelationShow_) closeRelation();
}

void SVAddRelationView::textViewDidChange(ui::TextView& textView) {
  if (isRelationShow_) closeRelation();
  alertLabel_->setHidden(!textView.text().empty());
  // The limit counts UTF-16 units, not characters: a common Chinese character takes one, an emoji
  // outside the basic plane two. Longer text is replaced by its prefix within the limit.
  if (rt::utf16Length(textView.text()) > kMessageLimit)
    textView.setText(SVURPersonSignViewController::prefixWithinUnits(textView.text(), kMessageLimit));
}

// Each tap undoes one layer: first the open list, then the keyboard, then the overlay itself. With
// both list and keyboard showing it takes three taps to close.
void SVAddRelationView::clickBackGroundButton() {
  if (isRelationShow_) {
    closeRelation();
  } else if (messageTextView_->isFirstResponder()) {
    endEditing(true);
  } else {
    dismiss();
  }
}

void SVAddRelationView::clickSendButton() {
  if (lastSelectRelation_ == -1) return;
  // Hidden before the delegate is called, so the overlay no longer covers anything the delegate
  // shows. Without a delegate nothing is sent, but the overlay still closes.
  setHidden(true);
  if (auto target = delegate()) target->clickSendButtonWithText(messageTextView_->text(), lastSelectRelation_);
  dismiss();
}

void SVAddRelationView::dismiss() {
  if (closing_) return;
  // Set before editing ends and the animation starts, so a second call returns early and the fade
  // runs once.
  closing_ = true;
  endEditing(true);
  std::weak_ptr<SVAddRelationView> weak = self();
  ui::View::animateWithDuration(
      0.2,
      [weak] {
        auto view = weak.lock();
        if (!view) return;
        view->setBackgroundColor(ui::Color::clear());
        auto frame = view->testingBackground_->frame();
        frame.origin.y = 110;
        view->testingBackground_->setFrame(frame);
        view->testingBackground_->setAlpha(0);
        view->backGroundButton_->setBackgroundColor(ui::Color::clear());
      },
      [weak](bool) {
        // The view leaves its parent only when the fade has finished; removing it earlier would
        // cut the animation short.
        if (auto view = weak.lock()) view->removeFromSuperview();
      });
}
