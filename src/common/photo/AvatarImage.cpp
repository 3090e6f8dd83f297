/*
 * Fills an image view in two steps, a local placeholder and then a request to the shared icon
 * loader.
 */
#include "common/photo/AvatarImage.h"

#include "common/photo/SVFZIconLoader.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

bool AvatarImage::isAddress(const std::string& text) {
  // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
  // prefix test.
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void AvatarImage::load(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                       const std::string& placeholder) {
  if (!view) return;
  if (!placeholder.empty()) view->setImage(ui::Image::named(placeholder));
  if (isAddress(address)) SVFZIconLoader::getInstance()->loadIconUrl(address, view);
}
