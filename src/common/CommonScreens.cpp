/*
 * Maps two class names to factories, so a screen can be made by name without its header; the
 * screen is built only when its factory runs.
 */
#include "common/CommonScreens.h"

#include "common/qr/SVCustomIos7ViewController.h"
#include "common/web/SVWorkNoticWebViewController.h"

void registerCommonScreens() {
  rt::ClassRegistry::shared().registerClass(QRScannerInputs::kScanner.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVCustomIos7ViewController>());
  });
  rt::ClassRegistry::shared().registerClass(WebPageInputs::kNoticePage, [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<SVWorkNoticWebViewController>());
  });
}
