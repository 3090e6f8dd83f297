#include "relations/screens/SVAddressBookViewController.h"

#include "foundation/helpers/NSStringExtension.h"

void SVAddressBookViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(NSStringExtension::_tr(kTitle));
}
