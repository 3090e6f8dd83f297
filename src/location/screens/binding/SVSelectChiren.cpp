/*
 * Gives the screen its title and adds no content.
 */
#include "location/screens/binding/SVSelectChiren.h"

void SVSelectChiren::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarTitle("选择绑定子女");
}
