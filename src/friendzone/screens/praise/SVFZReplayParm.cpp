/*
 * Turns a post's praise and comment ids into text runs and works out how high the block they form
 * will be. parmForModel parses both lists first and then calls calSize, which walks them with a
 * pen that starts near the top of a very tall band and moves down, y growing upwards. Line ends go
 * through a process-wide memo behind a mutex, and a memo hit leaves the runs unplaced, so drawing
 * has to place them itself.
 */
#include "friendzone/screens/praise/SVFZReplayParm.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "common/coretext/SVFZCoreTextEmoji.h"
#include "common/coretext/SVFZCoreTextParse.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

// Depth of the block's first baseline below its top: ascender + this.
constexpr double kReplyFirstBaseline = 11;
constexpr double kReplyBandInset = 10;
// The praise line begins right of the mark, which the view draws from x 10 to 26.
constexpr double kReplyPraiseStart = 30;
constexpr double kReplyLineSpacing = 8;
constexpr double kReplyPraiseToComments = 21;
// Deep enough that measuring never reaches the bottom.
constexpr double kReplyMeasureHeight = 1e6;

std::shared_ptr<SVFZContentModel> replyItem(const SVFZContentModel& post, const std::string& id) {
  return post.dicModels.find(id);
}

std::shared_ptr<SVFZCoreTextText> replyRun(int style, std::string text, const std::shared_ptr<rt::Object>& info,
                                           const ui::Color& color) {
  auto run = SVFZCoreTextText::create(style, std::move(text));
  run->setFont(SVFZReplayParm::font());
  run->setFontColor(color);
  run->setUserInfo(info);
  return run;
}

// Where a line of runs laid out from a pen ends: its last x and how far its
// last baseline lies below the first. Measuring does not depend on the
// baseline it starts from, so a line measured once (the praise line, each
// comment) is kept by what it is made of, the band and the start x: a table
// re-measures rows on every change, and the same comments come back.
struct ReplyLineEnd {
  double x = 0;
  double drop = 0;
};

struct ReplyLineMemo {
  static constexpr std::size_t kMaxEntries = 20000;
  std::mutex mutex;  // guards ends
  std::unordered_map<std::string, ReplyLineEnd> ends;
};

// Appends the raw bytes, so values match only when bit-identical; the key can hold zero bytes and
// must be compared with its length.
void appendNumber(std::string& key, double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); }

void appendFont(std::string& key, const ui::Font& font) {
  appendNumber(key, font.pointSize());
  key.push_back(font.isBold() ? 'b' : 'r');
}

// What the line's measure depends on; nothing for runs of other kinds.
std::optional<std::string> replyLineKey(const SVFZReplayParm::RunArray& runs, double x, const ui::Rect& band,
                                        double spacing) {
  std::string key;
  appendNumber(key, x);
  appendNumber(key, band.origin.x);
  appendNumber(key, band.size.width);
  appendNumber(key, spacing);
  for (const auto& run : runs) {
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) {
      key.push_back('t');
      appendFont(key, text->font());
      // The length precedes the text to keep run borders distinct: "ab" then "c" gives another key
      // than "a" then "bc".
      appendNumber(key, static_cast<double>(text->text().size()));
      key.append(text->text());
    } else if (auto face = std::dynamic_pointer_cast<SVFZCoreTextEmoji>(run)) {
      key.push_back('e');
      appendFont(key, face->font());
      appendNumber(key, face->drawnSize().width);
      appendNumber(key, face->drawnSize().height);
    } else {
      // One run of an unknown kind makes the line uncacheable, as its size may depend on something
      // the key lacks.
      return std::nullopt;
    }
  }
  return key;
}

ui::Point replyLayout(const SVFZReplayParm::RunArray& runs, ui::Point pen, const ui::Rect& band, double spacing) {
  for (const auto& run : runs) {
    run->setStartPoint(pen);
    run->setLineSpacing(spacing);
    const auto& pos = run->sizeOfRect(band);
    pen = {pos.drawLineX, pos.drawLineY};
  }
  return pen;
}

// Lays runs out from `pen` (bottom-up) in the band and answers where the last one ended.
ui::Point replyMeasure(const SVFZReplayParm::RunArray& runs, ui::Point pen, const ui::Rect& band, double spacing) {
  auto key = replyLineKey(runs, pen.x, band, spacing);
  if (!key) return replyLayout(runs, pen, band, spacing);
  auto& memo = rt::untilExit<ReplyLineMemo>();
  {
    std::lock_guard<std::mutex> guard(memo.mutex);
    // A hit skips the layout and rebuilds y from the stored drop: a drop of 25 from pen y 900 ends
    // at 875.
    if (auto found = memo.ends.find(*key); found != memo.ends.end()) return {found->second.x, pen.y - found->second.drop};
  }
  // Laid out without the lock, so a slow layout doesn't block other threads. Two threads may
  // measure the same line at once; emplace then keeps the first entry.
  const ui::Point end = replyLayout(runs, pen, band, spacing);
  std::lock_guard<std::mutex> guard(memo.mutex);
  if (memo.ends.size() >= ReplyLineMemo::kMaxEntries) memo.ends.clear();
  memo.ends.emplace(std::move(*key), ReplyLineEnd{end.x, pen.y - end.y});
  return end;
}

}  // namespace

ui::Font SVFZReplayParm::font() { return ui::Font::systemFont(kFontSize); }

ui::Color SVFZReplayParm::nameColor() { return ui::Color::rgb255(101, 118, 156); }

std::shared_ptr<SVFZReplayParm> SVFZReplayParm::parmForModel(const SVFZContentModel& post, const ui::Rect& rect) {
  auto parm = std::make_shared<SVFZReplayParm>();
  parm->praiseList = parsePraiseModel(post);
  parm->commentList = parseCommentModel(post);
  parm->height = parm->calSize(rect);
  return parm;
}

SVFZReplayParm::RunArray SVFZReplayParm::parsePraiseModel(const SVFZContentModel& post) {
  RunArray runs;
  const std::size_t total = post.praiseIDs.size();
  const std::size_t shown = std::min<std::size_t>(total, kShownPraisers);
  for (std::size_t i = 0; i < shown; ++i) {
    auto praise = replyItem(post, post.praiseIDs[i]);
    // A praise whose item is not found gets an empty model, so its nameless run still takes one of
    // the seven places.
    if (!praise) {
      praise = std::make_shared<SVFZContentModel>();
      praise->init();
    }
    runs.push_back(replyRun(1, praise->account.value_or(""), praise, nameColor()));
    if (i + 1 < shown) runs.push_back(replyRun(2, "、", nullptr, nameColor()));
  }
  // The tail needs more than seven ids, and praiseCount is added on top of them: 10 ids and a
  // praiseCount of 5 give " 等15人赞".
  if (total > kShownPraisers) {
    const long long everyone = static_cast<long long>(total) + post.praiseCount.value_or(0);
    char count[48];
    std::snprintf(count, sizeof count, " 等%lld人赞", everyone);
    runs.push_back(replyRun(0, count, nullptr, ui::Color::black()));
  }
  return runs;
}

std::vector<SVFZReplayParm::RunArray> SVFZReplayParm::parseCommentModel(const SVFZContentModel& post) {
  std::vector<RunArray> lines;
  for (const auto& id : post.commentIDs) {
    auto comment = replyItem(post, id);
    // Comments without an item are dropped, so an index into the result need not match commentIDs.
    if (!comment) continue;
    RunArray line;
    line.push_back(replyRun(1, comment->account.value_or(""), comment, nameColor()));
    // An answered comment that is not among the post's items counts as none, and the line falls
    // back to "name:text".
    auto answered = comment->replyMessageID ? replyItem(post, *comment->replyMessageID) : nullptr;
    auto connective = replyRun(0, answered ? "回复" : ":", comment, nameColor());
    line.push_back(connective);
    if (answered) {
      line.push_back(replyRun(1, answered->account.value_or(""), answered, nameColor()));
      line.push_back(replyRun(0, ":", comment, nameColor()));
    }
    auto content = SVFZCoreTextParse::parseText(comment->content, 0).value_or(RunArray{});
    // The parser's runs take the comment as user info so that a touch finds it, and the block's
    // font before measuring. Links keep the parser's colour.
    for (const auto& run : content) {
      run->setUserInfo(comment);
      run->setFont(font());
      if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run); text && !run->isLink()) {
        text->setFontColor(ui::Color::black());
      }
      line.push_back(run);
    }
    // connective is already in the line; the shared pointer lets its colour still change here.
    if (!content.empty()) connective->setFontColor(ui::Color::rgb255(5, 5, 5));
    lines.push_back(std::move(line));
  }
  return lines;
}

// desc is negative, so asc - desc is a line's height. The pen steps one line and its spacing past
// the last comment too, and the closing terms trim that. With asc 13 and desc -3, one single-line
// comment leaves the pen at depth 24 + 24 = 48, and 48 - 3 - 7 gives 38; a one-line praise alone
// gives 24 + 21 - 3 - 7 = 35.
double SVFZReplayParm::calSize(const ui::Rect& rect) const {
  const double asc = ui::TextMetrics::ascender(font());
  const double desc = ui::TextMetrics::descender(font());
  const double top = kReplyMeasureHeight;
  const ui::Rect band{kReplyBandInset, 0, rect.size.width - 2 * kReplyBandInset, top};
  ui::Point pen{kReplyPraiseStart, top - (asc + kReplyFirstBaseline)};
  if (!praiseList.empty()) {
    pen = replyMeasure(praiseList, pen, band, kReplyLineSpacing);
    pen = {kReplyBandInset, pen.y - kReplyPraiseToComments};
  }
  for (const auto& line : commentList) {
    pen = replyMeasure(line, {kReplyBandInset, pen.y}, band, kReplyLineSpacing);
    pen.y -= asc - desc + kReplyLineSpacing;
  }
  return std::trunc(top - pen.y + desc - 7);
}
