#pragma once

// SVFZNetImageParse: the parse class of blog articles (HTML of the web
// editor). It keeps the text and drops the markup: pictures (self-closing img
// tags with a double-quoted src) become block image runs (addresses on an
// "img" host; placeholder "addFriend_bnt_normal.png" until the picture is
// there), the editor's emoticons (numbered pictures in kEmoticonFolder on an
// own host) become face runs f000 to f059, other addresses are dropped, and
// every other tag is removed. White space (spaces, tabs, line ends, "&nbsp;",
// paragraph ends, <br>) collapses to one space, so words never join.
//
// Base parameters are the neutral ones for every style (line spacing 10,
// insets 5/10/5/10, system 15). Stateless; thread-safe.

#include <string>

#include "common/coretext/SVFZCoreTextParseBase.h"

class SVFZNetImageParse : public SVFZCoreTextParseBase {
 public:
  static constexpr const char* kEmoticonFolder = "/assets/s/kindeditor/plugins/emoticons/images/";
  static constexpr const char* kPlaceholderImage = "addFriend_bnt_normal.png";

  static const std::shared_ptr<SVFZCoreTextParseBase>& shared();
  // The article's text with the pictures' addresses in place of their tags.
  static std::string plainText(const std::string& html);

  std::optional<SVFZCoreTextBase::RunArray> parseOfText(const std::shared_ptr<rt::Object>& text, const ui::Rect& rect,
                                                         int style) const override;
  SVFZCoreTextDrawBaseParm baseParmForStyle(int style) const override;
};
