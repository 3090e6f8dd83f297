/*
 * Gives the view a white background after the base class's viewDidLoad.
 */
#include "common/base/AJKDetailViewController.h"

void AJKDetailViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
