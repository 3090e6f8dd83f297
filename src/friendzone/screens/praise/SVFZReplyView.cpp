/*
 * Draws the praise and comment block of one post and turns touches on it into delegate calls, a
 * sheet, a reply or a menu. sizeOfModel or setParm supplies the laid-out content, setModel takes
 * the post and sets the height, and each draw places the runs and records touch regions. The touch
 * handlers receive a region and find its item through the user info of its first run. A long press
 * parks the region in menuRegion_ until a menu action takes it or the menu hides.
 */
#include "friendzone/screens/praise/SVFZReplyView.h"

#include <cmath>
#include <cstdlib>

#include "common/alerts/SVFZActionView.h"
#include "common/coretext/SVFZCoreTextParseBase.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/data/SVFZParseController.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kReplyStripHeight = 10;
constexpr double kReplyInset = 10;
constexpr double kReplyPraiseX = 30;
constexpr double kReplyFirstBaselineGap = 11;
constexpr double kReplyPraiseSpacing = 6;
constexpr double kReplyCommentSpacing = 8;
constexpr double kDrawnPraiseToComments = 26;

// The top strip of the block's background, rendered once per process.
struct ReplyBackImage {
  std::shared_ptr<ui::Image> backImage;
};

// The first call fixes the width; later calls get that same image whatever width they pass. There
// is no lock here, so call it on the main thread.
std::shared_ptr<ui::Image> replyBackImage(double width) {
  auto cache = SharedInstance<ReplyBackImage>::get([] { return std::make_shared<ReplyBackImage>(); });
  if (!cache->backImage) {
    ui::GraphicsContext strip({width, kReplyStripHeight}, ui::Screen::mainScreen().scale(), true);
    strip.setFillColor(ui::Color::whiteColor());
    strip.fillRect({0, 0, width, kReplyStripHeight});
    if (auto bubble = ui::Image::named("SVFZpinglun_bg")) {
      strip.drawImage(*bubble->resizableImage({8, 30, 0, 2}), {0, 0, width, kReplyStripHeight});
    }
    cache->backImage = strip.makeImage();
  }
  return cache->backImage;
}

std::string replyRunText(const std::shared_ptr<SVFZCoreTextBase>& run) {
  auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run);
  return text ? text->text() : std::string();
}

// Call it after the run was drawn, since the rects come from pos(). A name broken into two
// fragments gets two rects in one region.
std::shared_ptr<SVFZTouchRect> replyRegion(int type, const std::shared_ptr<SVFZCoreTextBase>& run,
                                           const std::optional<std::string>& text) {
  auto region = std::make_shared<SVFZTouchRect>();
  region->type = type;
  region->userdata.push_back(run);
  if (text) region->text = SVFZLabelText::create(*text);
  for (const auto& fragment : run->pos().dic) region->rects.push_back(fragment.rect);
  return region;
}

std::string replyRegionText(const SVFZTouchRect& region) {
  auto text = std::dynamic_pointer_cast<SVFZLabelText>(region.text);
  return text ? text->text : std::string();
}

bool replyHasChildren(const SVFZContentModel& post) { return !post.commentIDs.empty() || !post.praiseIDs.empty(); }

}  // namespace

// The observer's block captures a raw this, so it must be gone before the view is.
SVFZReplyView::~SVFZReplyView() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVFZReplyView::initWithFrame(const ui::Rect& frame) {
  SVFZTouchEventView::initWithFrame(frame);
  setOpaque(true);
  setUserInteractionEnabled(true);
  // No sender is named, so the hiding of another view's menu arrives here too; onMenuHidden allows
  // for that.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ui::UIMenuControllerDidHideMenuNotification, nullptr, [this](const rt::Notification&) { onMenuHidden(); });
}

ui::Size SVFZReplyView::sizeOfModel(const std::shared_ptr<SVFZContentModel>& post) {
  if (!post || !replyHasChildren(*post)) {
    parm_.reset();
    return {0, 0};
  }
  // The parm is measured for the current width, so the frame has to be set first.
  parm_ = SVFZReplayParm::parmForModel(*post, bounds());
  return {bounds().width(), std::trunc(parm_->height)};
}

void SVFZReplyView::setModel(const std::shared_ptr<SVFZContentModel>& post) {
  model_ = post;
  // Old regions hold runs of the previous post and would send touches to its items until the next
  // draw.
  setArrayPos({});
  if (!post || !replyHasChildren(*post)) {
    showsContent_ = false;
    setNeedsDisplay();
    return;
  }
  showsContent_ = true;
  // An existing parm is kept as it is, so for a new post sizeOfModel or setParm has to come first.
  if (!parm_) parm_ = SVFZReplayParm::parmForModel(*post, bounds());
  ui::Rect frame = this->frame();
  frame.size.height = parm_->height;
  setFrame(frame);
  setNeedsDisplay();
}

std::shared_ptr<SVFZContentModel> SVFZReplyView::modelOfRegion(const SVFZTouchRect& region) {
  if (region.userdata.empty() || !region.userdata.front()) return nullptr;
  return std::dynamic_pointer_cast<SVFZContentModel>(region.userdata.front()->userInfo());
}

void SVFZReplyView::drawContent(ui::GraphicsContext& context) const {
  // Regions are rebuilt by every draw (the platform draws through a const view).
  const_cast<SVFZReplyView*>(this)->drawBlock(context);
}

void SVFZReplyView::drawBlock(ui::GraphicsContext& context) {
  if (!showsContent_ || !parm_) return;
  const ui::Rect bounds = this->bounds();
  const double width = bounds.width();
  const double height = bounds.height();
  const ui::Font font = SVFZReplayParm::font();
  const double asc = ui::TextMetrics::ascender(font);
  const double desc = ui::TextMetrics::descender(font);

  if (auto strip = replyBackImage(width)) context.drawImage(*strip, {0, 0, width, kReplyStripHeight});
  context.setFillColor(ui::Color::rgb255(240, 241, 242));
  context.fillRect({0, kReplyStripHeight, width, height - kReplyStripHeight});
  // Painted between background and text, so the highlight lies under the words.
  drawHightLight(context);

  // Runs lay out bottom-up: a depth d below the top is the height minus d.
  const ui::Rect band{kReplyInset, 0, width - 2 * kReplyInset, height};
  std::vector<std::shared_ptr<SVFZTouchRect>> regions;
  double baseline = height - (asc + kReplyFirstBaselineGap);
  if (!parm_->praiseList.empty()) {
    if (auto mark = ui::Image::named("SVFZpingx")) {
      // Images use top-down y: height - baseline is the baseline's depth, and the mark ends 2
      // below it. At depth 24 it spans 12 to 26.
      context.drawImage(*mark, {kReplyInset, height - baseline + 2 - 14, 16, 14});
    }
    ui::Point pen{kReplyPraiseX, baseline};
    for (const auto& run : parm_->praiseList) {
      run->setStartPoint(pen);
      run->setLineSpacing(kReplyPraiseSpacing);
      // draw yields the position that the region's rects and the next pen are read from, so it
      // comes first.
      const auto& pos = run->draw(band, true, &context, bounds);
      if (run->isRespondTouch()) regions.push_back(replyRegion(kRegionName, run, std::nullopt));
      pen = {pos.drawLineX, pos.drawLineY};
    }
    if (!parm_->commentList.empty()) {
      // Depth of the rule between praises and comments: with the last baseline at depth 24 and
      // desc -3 it is 24 + 3 + 5 = 32.
      const double line = height - pen.y - desc + 5;
      context.save();
      context.setStrokeColor(ui::Color::rgb255(221, 222, 223));
      context.setLineWidth(0.5);
      context.strokeLine({0, line}, {width, line});
      context.restore();
    }
    baseline = pen.y - kDrawnPraiseToComments;
  }
  for (const auto& runs : parm_->commentList) {
    const double first = baseline;
    ui::Point pen{kReplyInset, baseline};
    for (const auto& run : runs) {
      run->setStartPoint(pen);
      run->setLineSpacing(kReplyCommentSpacing);
      const auto& pos = run->draw(band, true, &context, bounds);
      // Links are tested first, so a link that also responds to touch is not taken for a name.
      if (run->isLink()) {
        regions.push_back(replyRegion(kRegionLink, run, replyRunText(run)));
      } else if (run->isRespondTouch()) {
        regions.push_back(replyRegion(kRegionName, run, replyRunText(run)));
      }
      pen = {pos.drawLineX, pos.drawLineY};
    }
    if (!runs.empty()) {
      auto whole = std::make_shared<SVFZTouchRect>();
      whole->type = kRegionComment;
      // The first run is the author's name, whose user info is the comment itself, so the region
      // resolves to the comment.
      whole->userdata.push_back(runs.front());
      if (auto last = std::dynamic_pointer_cast<SVFZCoreTextText>(runs.back())) whole->text = SVFZLabelText::create(last->text());
      // Spans the first line to the last, with 4 to spare above and below. With first and pen.y at
      // 14, asc 13 and desc -3, bottom is 7 and top is 11 + 16 + 4 = 31, so the rect is 24 high
      // before it is flipped to top-down y.
      const double bottom = pen.y + desc - 4;
      const double top = std::trunc(first + desc) + (asc - desc) + 4;
      whole->rects.push_back(SVFZCoreTextBase::flip({5, bottom, width - 10, top - bottom}, height));
      regions.push_back(whole);
    }
    baseline = pen.y - (asc - desc + kReplyCommentSpacing);
  }
  setArrayPos(std::move(regions));
}

bool SVFZReplyView::isOwn(const SVFZContentModel& item) const {
  return item.userID && *item.userID == SVFZParseController::currentUserId();
}

void SVFZReplyView::onTouchUp(const std::shared_ptr<SVFZTouchRect>& target) {
  auto item = target ? modelOfRegion(*target) : nullptr;
  auto delegate = this->delegate();
  if (target && target->type == kRegionName) {
    if (delegate && item) delegate->onTouchUserName(item->userID.value_or(0));
  } else if (target && target->type == kRegionLink) {
    if (delegate) delegate->onTouchLink(replyRegionText(*target));
  } else if (target && target->type == kRegionComment && item) {
    if (isOwn(*item)) {
      // The sheet may outlive the view, hence the weak pointer; item is held strongly, so the
      // choice concerns the comment touched even if a draw rebuilt the regions meanwhile.
      std::weak_ptr<SVFZReplyView> weak = sharedAs<SVFZReplyView>();
      SVFZActionView::showWithTitle("", sharedAs<ui::View>(), [weak, item](long index) {
        auto self = weak.lock();
        if (!self) return;
        if (index == 0)
          if (auto d = self->delegate()) d->del(item);
        self->endAction();
      }, "取消", "删除");
    } else if (auto bar = commentBar_.lock()) {
      const std::string account = item->account.value_or("");
      SVFZTouchEventView::onLongTouch(nullptr);
      bar->showReply(delegate_, model_, item, "回复" + account + ":");
    }
  }
  SVFZTouchEventView::onTouchUp(target);
}

void SVFZReplyView::onLongTouch(const std::shared_ptr<SVFZTouchRect>& target) {
  SVFZTouchEventView::onLongTouch(target);
  // A null target brings no menu, and the check on rects guards rects.front() below.
  if (!target || target->rects.empty()) return;
  // The menu asks the first responder which actions it can perform, so this precedes showing it.
  becomeFirstResponder();
  menuRegion_ = target;
  std::vector<ui::MenuItem> items{{"复制", kCopyAction}};
  auto item = modelOfRegion(*target);
  if (item && isOwn(*item)) items.push_back({"删除", kDeleteAction});
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems(std::move(items));
  menu.setTargetRect(target->rects.front(), sharedAs<ui::View>());
  menu.setMenuVisible(true, true);
}

bool SVFZReplyView::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const {
  return action == kCopyAction || action == kDeleteAction;
}

void SVFZReplyView::performAction(const std::string& action, const std::shared_ptr<rt::Object>&) {
  if (action == kCopyAction) {
    cpy();
  } else if (action == kDeleteAction) {
    deleteMenuItem();
  }
}

void SVFZReplyView::cpy() {
  // Moving the region out leaves menuRegion_ null, so a second action finds nothing to work on.
  auto region = std::move(menuRegion_);
  if (region) {
    auto item = modelOfRegion(*region);
    std::string text;
    if (item && region->type == kRegionName) text = item->account.value_or("");
    if (item && region->type == kRegionComment) text = item->content.value_or("");
    if (!text.empty()) ui::Pasteboard::generalPasteboard().setString(text);
  }
  endAction();
}

void SVFZReplyView::deleteMenuItem() {
  auto region = std::move(menuRegion_);
  auto item = region ? modelOfRegion(*region) : nullptr;
  // Ownership is checked again because canPerformAction admits the delete action whoever the item
  // belongs to.
  if (item && isOwn(*item))
    if (auto d = delegate()) d->del(item);
  endAction();
}

void SVFZReplyView::onMenuHidden() {
  menuRegion_.reset();
  // The menu may have been another view's; this view is then not first responder and its touch
  // state is left alone.
  if (isFirstResponder()) endAction();
}

// Also runs without focus, as after the delete sheet, so resigning is conditional while the touch
// state is cleared either way.
void SVFZReplyView::endAction() {
  if (isFirstResponder()) resignFirstResponder();
  SVFZTouchEventView::onLongTouch(nullptr);
  cancelHeightLight();
}
