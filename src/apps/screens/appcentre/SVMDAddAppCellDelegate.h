#pragma once

// SVMDAddAppCellDelegate: what an app-centre row may ask of its list. The
// row itself never opens an app; the list answers by showing the app's page.

class People;

class SVMDAddAppCellDelegate {
 public:
  virtual ~SVMDAddAppCellDelegate() = default;
  virtual void clickOpenApp(const People& entry) { (void)entry; }
};
