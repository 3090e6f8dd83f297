#pragma once

// The photo picker's "取消" buttons: a plain bar item, no background, its
// title in bold 14-point RGB(173,186,212). Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class BarButtonItem;
}

std::shared_ptr<ui::BarButtonItem> assetPickerBarButton(const std::string& title, std::function<void()> action);
