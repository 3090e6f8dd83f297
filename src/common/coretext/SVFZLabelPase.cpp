/*
 * Turns a plain string or a post into styled runs for the label. The text is first split by
 * SVFZCoreTextParse, then one pass over the runs sets font, colour, shadow and touch behaviour
 * from the style number. No state is kept between calls, so one shared instance serves every label
 * that has no parser of its own.
 */
#include "common/coretext/SVFZLabelPase.h"

#include "common/coretext/SVFZCoreTextParse.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "foundation/model/friendzone/SVFZContentModel.h"

// Returned by reference to a static, which lets SVFZLabel::getParseClass pass the reference on.
const std::shared_ptr<SVFZCoreTextParseBase>& SVFZLabelPase::shared() {
  static const std::shared_ptr<SVFZCoreTextParseBase> instance = std::make_shared<SVFZLabelPase>();
  return instance;
}

ui::Font SVFZLabelPase::fontForStyle(int style) {
  switch (style) {
    case 3:
    case 4:
      return ui::Font::boldSystemFont(14);
    case 5:
    case 6:
      return ui::Font::systemFont(15);
    case 9:
      return ui::Font::systemFont(13);
    default:
      return ui::Font::systemFont(14);
  }
}

ui::Color SVFZLabelPase::fontColorForStyle(int style) {
  switch (style) {
    case 1:
      return ui::Color::whiteColor();
    case 2:
    case 5:
      return ui::Color::rgb255(17, 17, 17);
    case 3:
      return ui::Color::rgb255(60, 97, 100);
    case 7:
      return ui::Color::rgb255(94, 114, 153);
    case 8:
      return ui::Color::blue();
    case 9:
      return ui::Color::rgb255(69, 69, 69);
    default:
      return ui::Color::black();
  }
}

// The base font places the first baseline and the bottom of the last line. Styles other than 3
// keep the default font of the struct here, even where fontForStyle gives their runs another size.
SVFZCoreTextDrawBaseParm SVFZLabelPase::baseParmForStyle(int style) const {
  SVFZCoreTextDrawBaseParm parm;
  parm.lineSpacing = 0;
  parm.edgeInset = {0, 0, 0, 0};
  if (style == 3)
    parm.baseFont = fontForStyle(3);
  else
    parm.lineSpacing = 2;
  return parm;
}

std::optional<SVFZCoreTextBase::RunArray> SVFZLabelPase::parseOfText(const std::shared_ptr<rt::Object>& object,
                                                                      const ui::Rect&, int style) const {
  std::optional<std::string> text;
  if (auto model = std::dynamic_pointer_cast<SVFZContentModel>(object))
    text = model->account.value_or(std::string());
  else if (auto plain = std::dynamic_pointer_cast<SVFZLabelText>(object))
    text = plain->text;
  if (!text) return std::nullopt;

  SVFZCoreTextBase::RunArray runs;
  // Topics are cut out first; each piece that is no link is then parsed again for what it
  // contains. The runs from that second pass take over group type and touch group id of their
  // piece, so a topic split into several runs still becomes one touch target.
  if (style == 7) {
    for (const auto& piece : SVFZCoreTextParse::parseSharpLinkText(text, 0).value_or(SVFZCoreTextBase::RunArray{})) {
      auto pieceText = std::static_pointer_cast<SVFZCoreTextText>(piece);
      const auto pieceRuns = pieceText->isLink() ? SVFZCoreTextBase::RunArray{pieceText}
                                                 : *SVFZCoreTextParse::parseText(pieceText->text(), 0);
      for (const auto& run : pieceRuns) {
        run->setGroupType(piece->groupType());
        run->setTouchGroupId(piece->touchGroupId());
        // Reads the group type just copied from the piece, so it has to stay after setGroupType.
        if (run->groupType() == SVFZCoreTextBase::kGroupTopic || run->isLink()) run->setIsRespondTouch(true);
        runs.push_back(run);
      }
    }
  } else {
    runs = *SVFZCoreTextParse::parseText(text, 0);
  }

  const ui::Font font = fontForStyle(style);
  for (const auto& run : runs) {
    run->setFont(font);
    if (auto textRun = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) {
      // The link test comes first, so a link inside a topic gets the link colour too. In style 7,
      // text outside topics borrows the colour of style 6.
      if (textRun->isLink())
        textRun->setFontColor(fontColorForStyle(8));
      else if (style == 7 && run->groupType() != SVFZCoreTextBase::kGroupTopic)
        textRun->setFontColor(fontColorForStyle(6));
      else
        textRun->setFontColor(fontColorForStyle(style));
      if (style != 1) {
        textRun->setShadowColor(ui::Color::rgb255(244, 244, 245));
        textRun->setShadowOffset({-1, -1});
      }
    }
    // Overrides the ids from parsing: with id 1 on every run, drawRuns gathers them all into a
    // single target.
    if (style == 3) {
      run->setIsRespondTouch(true);
      run->setTouchGroupId(1);
    }
    // Lets a touch handler get from a run back to the object the text came from.
    run->setUserInfo(object);
  }
  return runs;
}
