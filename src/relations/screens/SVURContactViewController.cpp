/*
 * Puts a connection state relay on the contacts screen's navigation item.
 */
#include "relations/screens/SVURContactViewController.h"

void SVURContactViewController::init() {
  SVUIViewController::init();
  linkStatus_ = std::make_unique<ConnectionStateRelay>(navigationItem());
}
