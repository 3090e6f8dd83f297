#include "apps/screens/SVMDHonmeViewController.h"

void SVMDHonmeViewController::init() {
  SVUIViewController::init();
  linkStatus_ = std::make_unique<ConnectionStateRelay>(navigationItem());
}
