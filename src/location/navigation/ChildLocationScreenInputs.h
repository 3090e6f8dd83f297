#pragma once

// Inputs of the child-location screens, which other screens make by class
// name. ChildLocationHomeInputs: the parents' home ("SVCPMainController"),
// opened without inputs. FootMarkInputs, MapRegionInputs, MapSettingInputs
// and WarningListInputs: the screens behind the home's footer and message
// button: a child's footprints (`showTable` opens the list), the safe range
// around a child, the location settings, the stored location messages.
// WarningDetailInputs: one location message ("SVCSWarning"), from the list.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "location/store/SVLocationMessageModel.h"
#include "platform/map/MapTypes.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/controllers/ScreenName.h"

class ChildLocationHomeInputs {
 public:
  static inline const ui::ScreenName<ChildLocationHomeInputs> kScreen{"SVCPMainController"};
  virtual ~ChildLocationHomeInputs() = default;
};

class FootMarkInputs {
 public:
  static inline const ui::ScreenName<FootMarkInputs> kScreen{"SVCSFootMark"};
  virtual ~FootMarkInputs() = default;

  std::string selectUserId;
  bool showTable = false;
};

class MapRegionInputs {
 public:
  static inline const ui::ScreenName<MapRegionInputs> kScreen{"SVCSMapRegion"};
  virtual ~MapRegionInputs() = default;

  mapkit::Coordinate nowLocation;
  std::string selectUserId;
  rt::Json childInfo;
};

class MapSettingInputs {
 public:
  static inline const ui::ScreenName<MapSettingInputs> kScreen{"SVCSMapSetting"};
  virtual ~MapSettingInputs() = default;
};

class WarningListInputs {
 public:
  static inline const ui::ScreenName<WarningListInputs> kScreen{"SVCSWarningList"};
  virtual ~WarningListInputs() = default;

  std::vector<SVLocationMessageModel> messageArray;
};

class WarningDetailInputs {
 public:
  static inline const ui::ScreenName<WarningDetailInputs> kScreen{"SVCSWarning"};
  virtual ~WarningDetailInputs() = default;

  SVLocationMessageModel message;
};

// The child binding picker ("SVLIstChirenOrParent"): `type` 0 binds the
// marked children, 1 releases them; `parents_Chiren` the ids of the children
// already bound (shown bound and not tappable), none when not known.
class ChildBindingInputs {
 public:
  static inline const ui::ScreenName<ChildBindingInputs> kScreen{"SVLIstChirenOrParent"};
  virtual ~ChildBindingInputs() = default;

  int type = 0;
  std::optional<std::vector<std::int64_t>> parents_Chiren;
};
