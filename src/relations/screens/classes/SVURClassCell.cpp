/*
 * Builds one list row and fills it from a relation model. initWithStyle stacks a photo view and a
 * composite discussion view in the same 44 x 44 frame, and setModel shows one and hides the other
 * according to type_. Because setModel reads type_, setType has to come first. Rows are recycled,
 * so both visibility flags, the name and the avatar address are written again on every setModel.
 */
#include "relations/screens/classes/SVURClassCell.h"

#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"

void SVURClassCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setBackgroundColor(ui::Color::white(1));
  headImageView_ = ui::View::make<SVFZPhotoView>({11, 5, 44, 44});
  headImageView_->layer().setCornerRadius(5);
  headImageView_->setClipsToBounds(true);
  headImageView_->setUserInteractionEnabled(false);
  headImageView_->setContentMode(ui::ContentMode::ScaleToFill);
  headImageView_->setProgressView(nullptr);
  contentView()->addSubview(headImageView_);
  discussHeadView_ = ui::View::make<SVURDiscussHeadView>({11, 5, 44, 44});
  discussHeadView_->setHidden(true);
  contentView()->addSubview(discussHeadView_);
  const ui::Font font = ui::Font::boldSystemFont(15);
  nameLabel_ = ui::View::make<ui::Label>({65, 19, 180, font.ascender() - font.descender()});
  nameLabel_->setFont(font);
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  lineView_ = ui::View::make<ui::ImageView>({0, 53, 320, 0.5});
  lineView_->setImage(ui::Image::named("SVURCommonLineGray"));
  contentView()->addSubview(lineView_);
}

// The placeholder replaces whatever picture the row's previous use left, and stays when url is
// empty. Both hidden flags are set because the recycled row may last have shown a discussion.
void SVURClassCell::showAvatar(const std::string& placeholder, const std::string& url) {
  headImageView_->setHidden(false);
  discussHeadView_->setHidden(true);
  headImageView_->imageView()->setImage(ui::Image::named(placeholder));
  avatarURL_ = url;
  if (!url.empty()) headImageView_->setImageURLForURL(url);
}

void SVURClassCell::setModel(const std::shared_ptr<SVModel>& model) {
  model_ = model;
  // The discussion case does not go through showAvatar, so without this a recycled row would still
  // report the address of its former entry.
  avatarURL_.clear();
  // A null model, or one whose class does not match type_, makes the cast give null; the row then
  // has an empty name and no avatar to load.
  switch (type_) {
    case 0:
    case 1: {
      auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
      nameLabel_->setText(info ? relations::textOf(info->className_) : std::string());
      if (type_ == 1)
        showAvatar("SVURContactListTeacher", {});
      else
        showAvatar("SVURContactListClass", info ? relations::textOf(info->classAvatar) : std::string());
      break;
    }
    case 2: {
      auto info = std::dynamic_pointer_cast<SVModelGroupInfo>(model);
      nameLabel_->setText(info ? relations::textOf(info->groupName) : std::string());
      showAvatar("SVURContactListGroup", info ? relations::textOf(info->groupAvatar) : std::string());
      break;
    }
    default: {
      auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(model);
      std::string name = info ? relations::textOf(info->groupName) : std::string();
      // An unnamed discussion is labelled from its stored members: "A" and "B" give "A、B、", with
      // the separator kept after the last name.
      if (name.empty() && info)
        if (auto stored = relations::RelationReads::discussionMembers(relations::textOf(info->groupId)))
          for (const auto& item : *stored)
            if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item))
              name += relations::textOf(member->userName) + "、";
      nameLabel_->setText(name);
      headImageView_->setHidden(true);
      discussHeadView_->setHidden(false);
      // A null info is passed on too, which clears the tiles left from the previous use.
      discussHeadView_->setDiscuss(info);
      break;
    }
  }
}
