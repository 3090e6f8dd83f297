#pragma once

// TrackHeadValues: what the track-file writer takes from a recording board
// for the header: the local start time ("yyyy-MM-dd HH:mm:ss"), the length
// in milliseconds (pauses left out) and the board's size in pixels.

#include <cstdint>
#include <string>

struct TrackHeadValues {
  std::string svdtHeaderTime;
  std::int64_t rectTime = 0;
  float boardWidth = 0;
  float boardHeight = 0;
};
