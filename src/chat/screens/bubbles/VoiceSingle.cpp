/*
 * Creates the shared playback state on first use and registers a reset that discards it, so the
 * next singleObject call builds a fresh one.
 */
#include "chat/screens/bubbles/VoiceSingle.h"

#include <algorithm>

#include "platform/runtime/core/Singletons.h"

namespace {

std::unique_ptr<VoiceSingle>& voiceSingleSlot() {
  static std::unique_ptr<VoiceSingle> slot;
  return slot;
}

}  // namespace

VoiceSingle& VoiceSingle::singleObject() {
  auto& slot = voiceSingleSlot();
  if (!slot) {
    slot = std::make_unique<VoiceSingle>();
    rt::Singletons::registerReset([] {
      // Empties the slot before stop() runs; the old object lives until this callback ends.
      auto old = std::move(voiceSingleSlot());
      if (old && old->voicePlay) old->voicePlay->stop();
    });
  }
  return *slot;
}

bool VoiceSingle::isDownloading(const std::string& path) const {
  return std::find(downVoiceArray.begin(), downVoiceArray.end(), path) != downVoiceArray.end();
}
