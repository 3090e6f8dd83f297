/*
 * Draws a post as three stacked bands: the author's data on top, then text, attachments and
 * forwarded source, and the counter buttons at the foot. initWithStyle builds the views once and
 * must run before setModel, which fills and places them again on each reuse. getHeight computes
 * the row's height statically from the same parts, so a change to a gap or band height has to be
 * made in both places. Button presses pass through onButton and text taps through didTap to the
 * weakly held delegate, while long presses stay in the cell and work through copyMenu_.
 */
#include "friendzone/screens/classcircle/SVCZMainCell.h"

#include <algorithm>
#include <unordered_map>

#include "common/coretext/SVFZCoreTextText.h"
#include "common/helpers/SVFDUserCenter.h"
#include "common/helpers/SVFDUtil.h"
#include "common/photo/SVFZIconLoader.h"
#include "foundation/model/account/SVModelUser.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/screens/classcircle/ClassCircleComposer.h"
#include "friendzone/screens/classcircle/SVCZResourceView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// The middle band starts at this height, and setModel subtracts it again when sizing that band.
constexpr double kCcTopHeight = 55;

double ccScreenWidth() { return ui::Screen::mainScreen().bounds().width(); }

// A table asks every row's height on each reload: a post's text is parsed
// and measured once, then its height kept (main thread only; the memo starts
// over when it grows past a few feeds).
double ccTextHeight(const std::string& text, double width) {
  // Empty text takes no room and never enters the memo. Heights are kept per width because the
  // same text wraps differently at 300 and at 275. The limit of 5000 applies to each width
  // separately.
  if (text.empty()) return 0;
  static std::unordered_map<double, std::unordered_map<std::string, double>> memo;
  auto& heights = memo[width];
  if (auto found = heights.find(text); found != heights.end()) return found->second;
  if (heights.size() >= 5000) heights.clear();
  const double height = SVFZLabel::parmForLabel(text, width, SVCZMainCell::kMeasureStyle)->height;
  heights.emplace(text, height);
  return height;
}

std::shared_ptr<ui::Label> ccLabel(const ui::Rect& frame, double size, const ui::Color& color) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

// The observer is registered under this cell's address, so it has to be removed before that
// address can belong to another object.
SVCZMainCell::~SVCZMainCell() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// A post with 40 points of text, no attachments and no forward gives 40 + 0 + 134 = 174. Of the
// 134, the top and bottom bands take 55 + 41 = 96; the remaining 38 are spare room in the middle
// band, the same amount that SVCZCommentMainCell trims away.
double SVCZMainCell::getHeight(const SVCZTalkModel& post) {
  const double width = ccScreenWidth();
  double height = ccTextHeight(post.text(), kTextWidth) + SVCZResourceView::getHeightForModel(post, width) + 134;
  if (post.isForward()) {
    auto source = post.source();
    // A forward whose source is gone is measured as an empty model, which avoids dereferencing
    // null.
    if (!source) source = SVCZTalkModel::createWithDictionary(rt::Json::object());
    // The added 35 matches layoutForward: 25 above the forwarded text, 5 below the contents and a
    // gap of 5 above the frame.
    height += ccTextHeight(source->text(), kForwardTextWidth) + SVCZResourceView::getHeightForModel(*source, width) + 10 + 25;
  }
  return height;
}

std::shared_ptr<ui::Button> SVCZMainCell::makeButton(const ui::Rect& frame, int tag) {
  auto button = ui::Button::create(frame);
  button->setTag(tag);
  button->titleLabel()->setFont(ui::Font::systemFont(12));
  button->setTitleColor(ui::Color::rgb255(120, 120, 120), ui::ControlStateNormal);
  // The button keeps this handler and the cell keeps the button, so a strong reference here would
  // form a cycle and the cell would never be freed. The handler calls the virtual onButton, which
  // lets a subclass swallow the press.
  std::weak_ptr<SVCZMainCell> weak = sharedAs<SVCZMainCell>();
  button->addTarget(this, [weak, tag](ui::Control&) {
    if (auto cell = weak.lock()) cell->onButton(tag);
  }, ui::ControlEventTouchUpInside);
  return button;
}

// Many frames here are provisional: zero heights are replaced in setModel or layoutForward once a
// post is known. The buttons' tags are the action codes the delegate later receives.
void SVCZMainCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = ccScreenWidth();
  auto content = contentView();
  auto self = sharedAs<SVCZMainCell>();

  viewTop_ = ui::View::create(ui::RectMake(0, 0, width, kCcTopHeight));
  content->addSubview(viewTop_);
  btnAvatar_ = makeButton(ui::RectMake(10, 10, 40, 40), SVCZMainCellDelegate::kAuthor);
  btnAvatar_->setClipsToBounds(true);
  viewTop_->addSubview(btnAvatar_);
  labelUserName_ = ccLabel(ui::RectMake(60, 10, 100, 18), 15, ui::Color::rgb255(94, 114, 153));
  viewTop_->addSubview(labelUserName_);
  // The x of 165 fits a name at its full 100 points (60 + 100 + 5); setModel moves the icons
  // closer to a shorter name.
  viewAttrib_ = ui::View::create(ui::RectMake(165, 12, 36, 14));
  imageTeacher_ = ui::ImageView::create(ui::Image::named("SVFZteacher"));
  imageTeacher_->setFrame(ui::RectMake(0, 0, 14, 14));
  viewAttrib_->addSubview(imageTeacher_);
  imageSex_ = ui::ImageView::create(ui::Image::named("SVFZfriendQuan_man"));
  imageSex_->setFrame(ui::RectMake(18, 0, 14, 14));
  viewAttrib_->addSubview(imageSex_);
  viewTop_->addSubview(viewAttrib_);
  labelSchool_ = ccLabel(ui::RectMake(60, 32, 190, 16), 12, ui::Color::rgb255(150, 150, 150));
  viewTop_->addSubview(labelSchool_);
  labelTime_ = ccLabel(ui::RectMake(width - 110, 10, 100, 16), 12, ui::Color::rgb255(150, 150, 150));
  labelTime_->setTextAlignment(ui::TextAlignment::Right);
  viewTop_->addSubview(labelTime_);
  btnDel_ = makeButton(ui::RectMake(width - 50, 30, 40, 20), SVCZMainCellDelegate::kDelete);
  btnDel_->setTitle("删除", ui::ControlStateNormal);
  btnDel_->setTitleColor(ui::Color::rgb255(94, 114, 153), ui::ControlStateNormal);
  viewTop_->addSubview(btnDel_);

  viewMiddle_ = ui::View::create(ui::RectMake(0, kCcTopHeight, width, 0));
  content->addSubview(viewMiddle_);
  labelContent_ = SVFZLabel::create(ui::RectMake(10, 0, kTextWidth, 0), kDrawStyle);
  labelContent_->setBackgroundColor(ui::Color::clear());
  labelContent_->setDelegate(self);
  viewMiddle_->addSubview(labelContent_);
  resView_ = ui::View::make<SVCZResourceView>(ui::RectMake(0, 0, width, 0));
  viewMiddle_->addSubview(resView_);

  viewForward_ = ui::View::create(ui::RectMake(10, 0, width - 20, 0));
  viewForward_->setBackgroundColor(ui::Color::rgb255(243, 243, 245));
  // Clipping keeps the labels inside from drawing beyond the frame, also while its height is still
  // 0.
  viewForward_->setClipsToBounds(true);
  labelForwardUserName_ = ccLabel(ui::RectMake(10, 5, 200, 16), 13, ui::Color::rgb255(94, 114, 153));
  viewForward_->addSubview(labelForwardUserName_);
  const double forwardX = labelForwardUserName_->frame().origin.x;
  labelForwardContent_ = SVFZLabel::create(ui::RectMake(forwardX, 25, width - 20 - forwardX - 10, 0), kDrawStyle);
  labelForwardContent_->setBackgroundColor(ui::Color::clear());
  labelForwardContent_->setDelegate(self);
  viewForward_->addSubview(labelForwardContent_);
  // The menu is given the label pointers themselves, so both labels must have been created by now.
  copyMenu_.setLabels({labelContent_, labelForwardContent_});
  resForwardView_ = ui::View::make<SVCZResourceView>(ui::RectMake(0, 0, width - 20, 0));
  viewForward_->addSubview(resForwardView_);
  viewMiddle_->addSubview(viewForward_);

  viewBottom_ = ui::View::create(ui::RectMake(0, 0, width, kBottomHeight));
  btnZan_ = makeButton(ui::RectMake(width - 190, 6, 60, 30), SVCZMainCellDelegate::kLike);
  btnLeave_ = makeButton(ui::RectMake(width - 130, 6, 60, 30), SVCZMainCellDelegate::kComment);
  btnLeave_->setImage(ui::Image::named("SVFZfriendQuan_more_normal"), ui::ControlStateNormal);
  btnForward_ = makeButton(ui::RectMake(width - 70, 6, 60, 30), SVCZMainCellDelegate::kForward);
  btnForward_->setImage(ui::Image::named("svczsend_nor@2x"), ui::ControlStateNormal);
  for (const auto& button : {btnZan_, btnLeave_, btnForward_}) viewBottom_->addSubview(button);
  content->addSubview(viewBottom_);

  // The weak reference keeps the registration from holding the cell alive, which would also
  // prevent the destructor that removes it from running.
  std::weak_ptr<SVCZMainCell> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(this, ui::UIMenuControllerDidHideMenuNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto cell = weak.lock()) cell->onMenuHidden();
                                                      });
}

// With a null post the cell keeps showing its former content, but model_ is null and onButton
// therefore reports nothing.
void SVCZMainCell::setModel(const std::shared_ptr<SVCZTalkModel>& post) {
  model_ = post;
  if (!post) return;
  const double width = ccScreenWidth();
  const auto known = SVFZParseController::getUserInfoByUserId(post->authorId());
  // The cached avatar is written into the shared post itself, so other holders of the same post
  // see it too. An empty cached value does not replace the post's own.
  if (known.avatar && !known.avatar->empty()) post->avatar = *known.avatar;

  labelUserName_->setText(rt::stringValue(post->account.value_or("")));
  // The name takes its natural width up to 100. A name 48 wide puts the icons at x = 113; one 140
  // wide is cut to 100 and puts them at 165.
  const double nameWidth = std::min(100.0, labelUserName_->sizeThatFits({1000, 18}).width);
  labelUserName_->setFrame(ui::RectMake(60, 10, nameWidth, 18));
  viewAttrib_->setFrame(ui::RectMake(60 + nameWidth + 5, 12, 36, 14));
  labelSchool_->setText(rt::stringValue(post->schoolName.value_or("")));

  // The default picture is set first because the cell is reused: otherwise the former author's
  // avatar would remain when this post has none.
  btnAvatar_->setBackgroundImage(ui::Image::named("svfz_icon_header"), ui::ControlStateNormal);
  const std::string avatar = rt::stringValue(post->avatar.value_or(""));
  if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, btnAvatar_);

  // A missing role reads as 0, which hides the badge.
  const long long role = rt::longLongValue(post->userRole.value_or(0));
  imageTeacher_->setHidden(!(role == 2 || role == 4 || role == 6));
  imageSex_->setImage(ui::Image::named(rt::longLongValue(post->sex.value_or(0)) != 0 ? "SVFZfriendQuan_man"
                                                                                      : "SVFZfriendQuan_women"));
  labelTime_->setText(SVFDUtil::getDate(post->createMillis()));

  labelContent_->setText(post->text());
  // The height is read back from the label after setText. For empty text it is fixed at 0, so no
  // height from an earlier post can carry over.
  const double textHeight = post->text().empty() ? 0 : labelContent_->frame().size.height;
  labelContent_->setFrame(ui::RectMake(10, 0, kTextWidth, textHeight));
  const long long me = SVFZParseController::currentUserId();
  // The test for 0 keeps the button hidden when there is no current user, even on a post whose
  // author id is also 0.
  btnDel_->setHidden(me == 0 || me != post->authorId());

  resView_->setFrame(ui::RectMake(0, textHeight, width, 0));
  resView_->setModel(post);
  // This must follow the placing of labelContent_ and resView_, whose frames decide where the
  // forwarded area starts.
  layoutForward();

  btnZan_->setImage(ui::Image::named(post->liked() ? "svcz_main_zaned" : "svcz_main_zan_dis"), ui::ControlStateNormal);
  btnZan_->setTitle(std::to_string(post->likeCount()), ui::ControlStateNormal);
  btnLeave_->setTitle(std::to_string(post->commentCount()), ui::ControlStateNormal);
  btnForward_->setTitle(std::to_string(post->forwardCount()), ui::ControlStateNormal);
  // The state is set on each fill, so a composer installed later takes effect the next time the
  // cell is filled.
  btnForward_->setEnabled(classCircleComposerInstalled());

  // getHeight is static, so this is the feed's height even when a subclass calls setModel;
  // SVCZCommentMainCell therefore sets the row and bottom frames again afterwards. For a height of
  // 174 the middle band gets 78 and the bottom band starts at 133.
  const double height = getHeight(*post);
  setFrame(ui::RectMake(frame().origin.x, frame().origin.y, width, height));
  viewMiddle_->setFrame(ui::RectMake(0, kCcTopHeight, width, height - kCcTopHeight - kBottomHeight));
  viewBottom_->setFrame(ui::RectMake(0, height - kBottomHeight, width, kBottomHeight));
}

// Needs a non-null model_, which setModel ensures by returning early on a null post.
void SVCZMainCell::layoutForward() {
  const double width = ccScreenWidth();
  // A reused cell may still show the forwarded area of its former post, so it is collapsed and
  // hidden explicitly.
  if (!model_->isForward()) {
    viewForward_->setFrame(ui::RectMake(10, 0, width - 20, 0));
    viewForward_->setHidden(true);
    return;
  }
  viewForward_->setHidden(false);
  auto source = model_->source();
  labelForwardUserName_->setText(source ? rt::stringValue(source->account.value_or("")) : "");
  const double x = labelForwardUserName_->frame().origin.x;
  // Without a source the name stays blank and the notice of deletion takes the place of the text.
  labelForwardContent_->setText(source ? source->text() : kSourceDeleted);
  const double textHeight = labelForwardContent_->frame().size.height;
  labelForwardContent_->setFrame(ui::RectMake(x, 25, width - 20 - x - 10, textHeight));
  resForwardView_->setFrame(ui::RectMake(0, 25 + textHeight, width - 20, 0));
  resForwardView_->setModel(source);
  // The area starts 5 below the lower of text and visible attachments. Text ending at 40 gives a
  // top of 45, but attachments ending at 120 move it to 125. Hidden attachment views are left out
  // of both sums. Forwarded text 20 high without attachments ends at 45, so the area becomes 50
  // high.
  const double top = model_->text().empty() ? 5 : labelContent_->frame().maxY() + 5;
  const double bottom = resForwardView_->isHidden() ? 25 + textHeight : resForwardView_->frame().maxY();
  viewForward_->setFrame(ui::RectMake(10, std::max(top, resView_->isHidden() ? top : resView_->frame().maxY() + 5),
                                      width - 20, bottom + 5));
}

// Nothing is reported once the delegate is gone or while the cell has no post.
void SVCZMainCell::onButton(int tag) {
  auto delegate = delegate_.lock();
  if (delegate && model_) delegate->onBtnTouch(model_, tag);
}

void SVCZMainCell::didTap(SVFZLabel& /*label*/, const SVFZCoreTextBase::RunArray& runs, int /*groupId*/,
                          const std::vector<ui::Rect>& /*rects*/) {
  // An open copy menu is closed on any tap in a text, even without a delegate. After that only the
  // first text run is reported, and runs of other kinds are skipped.
  ui::MenuController::sharedMenuController().setMenuVisible(false, true);
  auto delegate = delegate_.lock();
  if (!delegate) return;
  for (const auto& run : runs) {
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) {
      delegate->onLabelTouch(text->text(), text->groupType());
      return;
    }
  }
}

void SVCZMainCell::didLongTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int /*groupId*/,
                              const std::vector<ui::Rect>& rects) {
  // The menu copies the text of the label that was pressed.
  const auto& pressed = &label == labelForwardContent_.get() ? labelForwardContent_ : labelContent_;
  copyMenu_.show(*this, label, runs, rects, rects.empty() ? ui::Rect{} : rects.front(), pressed);
}

bool SVCZMainCell::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const {
  return LabelCopyMenu::offers(action);
}

// Actions other than copy are ignored.
void SVCZMainCell::performAction(const std::string& action, const std::shared_ptr<rt::Object>&) {
  if (action == kCopyAction) cpy();
}

// Only the cell is passed along, so the label to copy from is the one copyMenu_ was given when the
// menu was shown.
void SVCZMainCell::cpy() {
  copyMenu_.copy(*this);
}

// This runs without checking whether this cell had opened the menu.
void SVCZMainCell::onMenuHidden() { copyMenu_.hidden(); }
