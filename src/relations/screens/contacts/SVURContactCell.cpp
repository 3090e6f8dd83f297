/*
 * Builds one contact row and fills it from a person. create builds the views once for a layout
 * type, and setModel then refills the same views whenever the row is reused. Because setModel
 * draws the tag through showTag, the row kind has to be set before it, and the tag text has to be
 * in place before the tag is measured. The check mark is separate: setFlag stores the state and
 * changeSelect draws it.
 */
#include "relations/screens/contacts/SVURContactCell.h"

#include "common/photo/AvatarImage.h"

#include <algorithm>

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"

namespace {

constexpr double kCellRowHeight = 55;
const ui::Color kCellOrange = ui::Color::rgb255(255, 161, 109);
const ui::Color kCellBlue = ui::Color::rgb255(50, 133, 223);

// rfind with start position 0 can match at the beginning alone, so this is a prefix test. It is
// case sensitive.
bool cellIsAddress(const std::string& text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// Duties come as a list or as one text; a list is joined with blanks.
std::string cellDuties(const SVField& duties) {
  if (!duties) return {};
  if (!duties->is_array()) return rt::stringValue(*duties);
  std::string joined;
  for (const auto& duty : *duties) {
    const std::string text = rt::stringValue(duty);
    // Empty entries are skipped before the separator is added, so "A", "" and "B" give "A B" with
    // a single blank.
    if (text.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += text;
  }
  return joined;
}

}  // namespace

std::shared_ptr<SVURContactCell> SVURContactCell::create(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier,
                                                         int layoutType) {
  // The layout type is not an argument of make, so the subviews are added in a second step. A cell
  // made without create has no labels, and setModel then just stores its model.
  auto cell = ui::TableViewCell::make<SVURContactCell>(style, reuseIdentifier);
  cell->build(layoutType);
  return cell;
}

bool SVURContactCell::isPickerLayout(int layoutType) {
  return layoutType == 1 || layoutType == 2 || layoutType == 6 || layoutType == 7 || layoutType == 8;
}

void SVURContactCell::build(int layoutType) {
  layoutType_ = layoutType;
  const auto flexible = ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin;
  // A negative x means the layout has no avatar. The name starts at 19 then; otherwise it follows
  // the 36 point avatar with a gap of 7, so at 45 + 43 = 88 in a picker and 13 + 43 = 56 in the
  // other avatar layouts.
  double avatarX = -1;
  if (isPickerLayout(layoutType)) {
    selectImage_ = ui::View::make<ui::ImageView>({8, 14, 22, 22});
    selectImage_->setImage(ui::Image::named("dispose_normal"));
    contentView()->addSubview(selectImage_);
    avatarX = 45;
  } else if (layoutType != 0) {
    avatarX = 13;
  }
  if (avatarX >= 0) {
    avatarView_ = ui::View::make<ui::ImageView>({avatarX, 4, 36, 36});
    avatarView_->setBackgroundColor(ui::Color::clear());
    avatarView_->setClipsToBounds(true);
    avatarView_->setUserInteractionEnabled(false);
    avatarView_->setAutoresizingMask(flexible);
    contentView()->addSubview(avatarView_);
  }
  const ui::Font font = ui::Font::boldSystemFont(15);
  const double lineHeight = ui::Font::systemFont(15).ascender() - ui::Font::systemFont(15).descender();
  const double nameX = avatarView_ ? avatarX + 36 + 7 : 19;
  nameLabel_ = ui::View::make<ui::Label>({nameX, (kCellRowHeight - lineHeight) / 2, 100, lineHeight});
  nameLabel_->setFont(font);
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setBackgroundColor(ui::Color::clear());
  nameLabel_->setAutoresizingMask(flexible);
  contentView()->addSubview(nameLabel_);

  relationLabel_ = ui::View::make<ui::Label>({200, (kCellRowHeight - 11) / 2, 100, 11});
  relationLabel_->setAutoresizingMask(flexible);
  relationLabel_->setFont(ui::Font::systemFont(10));
  relationLabel_->setTextColor(ui::Color::white(1));
  relationLabel_->setTextAlignment(ui::TextAlignment::Center);
  relationLabel_->setBackgroundColor(kCellOrange);
  contentView()->addSubview(relationLabel_);

  circle_ = ui::View::make<ui::ImageView>({275, 20, 10, 10});
  circle_->setBackgroundColor(ui::Color::rgb255(255, 0, 0));
  circle_->layer().setCornerRadius(5);
  circle_->setHidden(true);
  contentView()->addSubview(circle_);

  // Made with no width, because the row's final size is not known yet; layoutSubviews stretches it
  // along the bottom edge. It sits on the cell itself and not in the content view.
  lineView_ = ui::View::make<ui::View>({0, 0, 0, 0.5});
  lineView_->setBackgroundColor(ui::Color::rgb255(223, 223, 221));
  addSubview(lineView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void SVURContactCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  if (lineView_) lineView_->setFrame({0, bounds().size.height - 0.5, bounds().size.width, 0.5});
}

// Fills the row for a person. A null model, or one that is not an SVFriendModel, gives an empty
// name and the default head, so nothing of the row's previous person stays visible there.
void SVURContactCell::setModel(const std::shared_ptr<SVModel>& model) {
  model_ = model;
  if (!nameLabel_) return;
  auto person = std::dynamic_pointer_cast<SVFriendModel>(model);
  // Sets the tag's text first, since the tag's width is taken from it at the end of this method.
  showTag(model);
  if (avatarView_) {
    // Cleared first so that a reused row does not go on reporting the address of the person it
    // showed before.
    avatarURL_.clear();
    const std::string avatar = person ? relations::textOf(person->avatar) : std::string();
    if (!person || !person->avatar || avatar.empty()) {
      avatarView_->setImage(ui::Image::named(kDefaultHead));
    } else if (cellIsAddress(avatar)) {
      avatarURL_ = avatar;
      AvatarImage::load(avatarView_, avatar, kDefaultHead);
    } else {
      avatarView_->setImage(ui::Image::named(avatar));
    }
  }
  nameLabel_->setText(person ? person->userName() : std::string());
  auto nameFrame = nameLabel_->frame();
  // The name takes its natural width up to 150 points, and the tag follows 16 points later. A name
  // 60 wide starting at 56 puts the tag at 56 + 60 + 16 = 132; the tag's own width is its text
  // plus 10 for padding.
  nameFrame.size.width = std::min(150.0, nameLabel_->sizeThatFits({1e6, nameFrame.size.height}).width);
  nameLabel_->setFrame(nameFrame);
  auto tagFrame = relationLabel_->frame();
  tagFrame.origin.x = nameFrame.origin.x + nameFrame.size.width + 16;
  tagFrame.size.width = relationLabel_->sizeThatFits({1e6, tagFrame.size.height}).width + 10;
  relationLabel_->setFrame(tagFrame);
}

// Each case sets the hidden state explicitly, because a reused cell keeps what its last row left.
// The cases that show a tag also set its colour, as orange and blue share one label.
void SVURContactCell::showTag(const std::shared_ptr<SVModel>& model) {
  auto person = std::dynamic_pointer_cast<SVFriendModel>(model);
  switch (type_) {
    case 1:
      relationLabel_->setText(person ? SVFriendModel::stringForRelationRole(
                                           rt::intValue(person->relationRole.value_or(rt::Json())))
                                     : std::string());
      relationLabel_->setHidden(false);
      relationLabel_->setBackgroundColor(kCellOrange);
      break;
    case 2: {
      const int role = person ? rt::intValue(person->userRole.value_or(rt::Json())) : 0;
      const std::string duties = person ? cellDuties(person->duties) : std::string();
      relationLabel_->setText(duties);
      // Roles 0 and 1 hide the tag even when duties are present, and a person without a record
      // counts as role 0. Empty duties hide it too, which avoids a bare blue box.
      relationLabel_->setHidden(role == 0 || role == 1 || duties.empty());
      relationLabel_->setBackgroundColor(kCellBlue);
      break;
    }
    case 3: {
      const int role = person ? rt::intValue(person->groupRole.value_or(rt::Json())) : 0;
      relationLabel_->setText(SVFriendModel::stringForGroupRole(role));
      // The text is set for any role, but the tag shows for roles 1 and 3 alone.
      relationLabel_->setHidden(role != 3 && role != 1);
      relationLabel_->setBackgroundColor(kCellBlue);
      break;
    }
    case 4:
      // A discussion has no roles to show.
      relationLabel_->setHidden(true);
      break;
    default:
      relationLabel_->setHidden(true);
      break;
  }
}

void SVURContactCell::changeSelect() {
  // Layouts without a check mark have no image view here, so callers may call this for any row.
  if (selectImage_) selectImage_->setImage(ui::Image::named(flag_ ? "dispose_push" : "dispose_normal"));
}
