#pragma once

// SVURSearchResultCell: a row of the in-list search results: avatar, the name
// as styled text (the match in green) and an optional second line; without a
// second line the name moves to the row's middle (y 16). ContactSearchResult is
// what a row shows: the person and its two styled lines.
//
// Made with ui::TableViewCell::make<SVURSearchResultCell>(style, identifier);
// owned by the result table; main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/model/SVFriendModel.h"

struct ContactSearchResult {
  std::shared_ptr<SVFriendModel> person;
  ui::AttributedString attribetedString;
  std::optional<ui::AttributedString> detailAttribetedString;
};

class SVURSearchResultCell : public ui::TableViewCell {
 public:
  std::string className() const override { return "SVURSearchResultCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  void setModel(const ContactSearchResult& result);
  // The avatar address the row loads; "" when it shows a local image.
  const std::string& avatarURL() const { return avatarURL_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }

 private:
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::string avatarURL_;
};
