#pragma once

// VoiceSingle: the one playback state that every voice bubble and the
// conversation screen share: the player of the voice last started, its
// file, the voices whose download is running and the overlay that shows
// the playing voice. One per process (singleObject), reset between tests.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/ui/views/ImageView.h"

class VoiceSingle {
 public:
  static VoiceSingle& singleObject();

  std::shared_ptr<audio::AudioPlayer> voicePlay;
  std::string lastPath;  // "" when the last playback has ended
  std::vector<std::string> downVoiceArray;
  std::shared_ptr<ui::ImageView> imageView;

  bool isDownloading(const std::string& path) const;
};
