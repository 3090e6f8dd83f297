#include "relations/screens/SVAddressBookViewController.h"

#include "foundation/helpers/NSStringExtension.h"

void SVAddressBookViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(NSStringExtension::_tr(kTitle));
}
