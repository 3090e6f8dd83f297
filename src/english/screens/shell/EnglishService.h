#pragma once

// The module's customer service, as the help and apply-to-open pages show
// it: the telephone number (shown with dashes, dialled as digits), the
// support QQ number and the service hours.

inline constexpr const char* kEnglishServicePhone = "400-818-6080";
inline constexpr const char* kEnglishServicePhoneDial = "4008186080";
inline constexpr const char* kEnglishSupportQQ = "800818608";
inline constexpr const char* kEnglishServiceHours = "8:30-21:30";

// A screen whose table row opened another: that one deselects the row when
// it closes.
#include <memory>

namespace ui {
class TableView;
}

class EnglishRowOwner {
 public:
  virtual ~EnglishRowOwner() = default;
  virtual std::shared_ptr<ui::TableView> tableView() const = 0;
};
