#include "tools/run/DemoLocation.h"

#include <chrono>
#include <string>

#include "tools/backend/http/routes/LocationRoutes.h"

void DemoLocation::seed(backend::LocationRoutes& location, std::int64_t mother, std::int64_t pupil) {
  location.bind(mother, pupil);
  location.setSafeRange({mother, pupil, 22.5440, 114.0560, 500});
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  location.setPhone(pupil, "13800138000");
  // The day's stays, each with its end, for the footprints.
  location.addPosition(pupil, {{"latitude", 22.5475},
                               {"longitude", 114.0510},
                               {"address", "广东省深圳市福田区莲花街道新洲路景田花园附近"},
                               {"startTime", now - 3600},
                               {"endTime", now - 1800},
                               {"addressType", 1}});
  location.addPosition(pupil, {{"latitude", 22.5440},
                               {"longitude", 114.0560},
                               {"address", "广东省深圳市福田区莲花街道莲花路莲花小学附近"},
                               {"startTime", now - 600},
                               {"endTime", now},
                               {"addressType", 2}});
  // The pupil's arrival inside the range, uploaded as the phone does: its
  // alert waits for the mother as a stored location message until she logs in.
  location.handle("upload", pupil,
                  {{"latitude", "22.5440"},
                   {"longitude", "114.0560"},
                   {"address", "广东省深圳市福田区莲花街道莲花路莲花小学附近"},
                   {"type", "1"},
                   {"sendUserIds", std::to_string(mother)}});
}
