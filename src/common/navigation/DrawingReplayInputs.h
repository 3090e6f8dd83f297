#pragma once

// DrawingReplayInputs: the full-screen replay of a drawing recording (a
// ".svpk" package on the device), as screens of other areas show one. The
// drawing area registers its replay view under kClassName with
// rt::ClassRegistry; the class derives from ui::View and from this. The
// screen frames the view (320 points by the screen's height), puts it on top
// of its own view and asks for the replay; the view's back button shows the
// screen's navigation bar again, stops the replay and removes the view.
// Main thread only.

#include <optional>
#include <string>

class DrawingReplayInputs {
 public:
  static constexpr const char* kClassName = "TskPreviewView";
  virtual ~DrawingReplayInputs() = default;

  // Builds the view; `hideAnswer` hides its answer button.
  virtual void initWithBool(bool hideAnswer, const std::string& filePath, const std::string& fileName, int index) = 0;
  // Replays the package at `path` from its start.
  virtual void preview(const std::optional<std::string>& path) = 0;
};
