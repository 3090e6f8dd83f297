#pragma once

// RecordingViewerInputs: what a drawing-recording bubble hands to the viewer
// ("SVVideoPreviewViewController") it makes by class name: the stored
// message to replay, by its conversation and row id. Main thread only.

#include <cstdint>

#include "platform/ui/controllers/ScreenName.h"

class RecordingViewerInputs {
 public:
  static inline const ui::ScreenName<RecordingViewerInputs> kScreen{"SVVideoPreviewViewController"};

  virtual ~RecordingViewerInputs() = default;

  // Called once, before the screen loads: reads the message from the store.
  virtual void showRecording(int64_t sessionID, int64_t autoID) = 0;
};
