#pragma once

// The tab bar's question to its owner before a tab is selected (the root
// screen answers it): the bar, the tapped item (none when the owner asks
// itself) and the index. Yes lets the selection happen.

#include <memory>

class WTabbar;
class WTabItem;

class WTabbarDelegate {
 public:
  virtual ~WTabbarDelegate() = default;
  virtual bool SVToolbar(WTabbar& toolbar, const std::shared_ptr<WTabItem>& button, int buttonIndex) = 0;
};
