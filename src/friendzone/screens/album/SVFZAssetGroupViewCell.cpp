/*
 * Builds an album row's views once in initWithStyle and fills them in bind, which needs those
 * views to exist. A reused cell may be bound again and again, because each bind replaces the
 * poster, its background, the text and the accessibility label. The count and the poster are taken
 * under the same filter, so they describe the same set of items.
 */
#include "friendzone/screens/album/SVFZAssetGroupViewCell.h"

#include "friendzone/screens/album/AssetPickerImages.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

void SVFZAssetGroupViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  myimageView_ = ui::ImageView::create(nullptr);
  myimageView_->setFrame({0, 0, kHeight, kHeight});
  myimageView_->setClipsToBounds(true);
  myimageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView()->addSubview(myimageView_);
  // The name starts after the poster (the eleven spaces of its text).
  nameLabel_ = ui::Label::create({kHeight + 8, 0, 320 - kHeight - 8 - 34, kHeight});
  contentView()->addSubview(nameLabel_);
  line_ = ui::ImageView::create(AssetPickerImages::rowLine());
  // Placed in the cell itself, not in contentView, so its frame is in the cell's own coordinates:
  // x from 57 to 320 and y from 56.5 to 57.
  line_->setFrame({kHeight, kHeight - 0.5, 320 - kHeight, 0.5});
  addSubview(line_);
}

void SVFZAssetGroupViewCell::bind(const camera::AssetsGroup& group, camera::AssetsFilter filter) {
  assetsGroup_ = group;
  const long count = group.numberOfAssets(filter);
  const auto poster = group.posterFile(filter);
  std::shared_ptr<ui::Image> image;
  // With no poster file, or one that fails to decode, the image stays null. Setting null below
  // still matters, since it clears the poster of the album a reused cell showed before, and the
  // grey square takes its place.
  if (!poster.empty()) {
    auto decoded = ui::Image::imageWithContentsOfFile(poster.string());
    // The whole poster inside the square (a centred crop cut its sides off),
    // drawn at the screen's scale so it stays sharp.
    if (decoded.ok() && *decoded)
      image = (*decoded)->withScale(ui::Screen::mainScreen().scale())->aspectFitToSize({kHeight, kHeight});
  }
  myimageView_->setImage(image);
  myimageView_->setBackgroundColor(image ? ui::Color::clear() : ui::Color::rgb255(235, 235, 235));
  const auto font = ui::Font::systemFont(16);
  // Name and count are styled as two strings and then joined, so each range is simply the string's
  // own length. An album "Trip" with 12 items reads "Trip   (12)", black up to the spaces and grey
  // after.
  ui::AttributedString text(group.name, {});
  text.addFont(font, {0, text.length()});
  text.addColor(ui::Color::black(), {0, text.length()});
  ui::AttributedString tail("   (" + std::to_string(count) + ")", {});
  tail.addFont(font, {0, tail.length()});
  tail.addColor(ui::Color::rgb255(89, 89, 89), {0, tail.length()});
  text.append(tail);
  nameLabel_->setAttributedText(text);
  accessibilityLabel_ = group.name + std::to_string(count) + " 张照片";
}
