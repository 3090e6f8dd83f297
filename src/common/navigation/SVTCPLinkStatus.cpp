/*
 * Drives the inherited icon and label from two texts instead of a number; the status doubles as
 * the image name unless it equals kConnected.
 */
#include "common/navigation/SVTCPLinkStatus.h"

#include "platform/ui/graphics/Image.h"

void SVTCPLinkStatus::initWithFrame(const ui::Rect& frame) {
  // The base goes first, since it makes the two views filled in below.
  SVConlectionStatus::initWithFrame(frame);
  imageViewBgImg_->setImage(ui::Image::named("tcp_NO.png"));
  lableContent_->setText("未连接");
}

void SVTCPLinkStatus::styleLabel(ui::Label& label) {
  label.setTextColor(ui::Color::black());
  label.setFont(ui::Font::boldSystemFont(12));
}

void SVTCPLinkStatus::setLinkStatus(const std::string& status, const std::string& context) {
  if (status == kConnected) {
    setShown(false);
    return;
  }
  if (context == kNoNetworkText) {
    showStill(status, context);
  } else {
    showConnecting(status, context);
  }
  setShown(true);
}
