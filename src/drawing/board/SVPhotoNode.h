#pragma once

// SVPhotoNode: a photo placed on the board, in board pixels. One made while
// recording carries the CRC-32 of the photo's file; one read from a track file
// carries the file's name (crc32_filename) and a crc32 of 0. Both name the
// photo's file in the package's "photo" folder.

#include <cstdint>
#include <string>

#include "drawing/board/SVBaseNode.h"

class SVPhotoNode : public SVBaseNode {
 public:
  std::int32_t startX() const { return startX_; }
  void setStartX(std::int32_t x) { startX_ = x; }
  std::int32_t startY() const { return startY_; }
  void setStartY(std::int32_t y) { startY_ = y; }
  std::int32_t nWidth() const { return nWidth_; }
  void setNWidth(std::int32_t width) { nWidth_ = width; }
  std::int32_t nHeight() const { return nHeight_; }
  void setNHeight(std::int32_t height) { nHeight_ = height; }
  std::uint32_t crc32() const { return crc32_; }
  void setCrc32(std::uint32_t crc) { crc32_ = crc; }
  const std::string& crc32_filename() const { return crc32_filename_; }
  void setCrc32_filename(std::string name) { crc32_filename_ = std::move(name); }

  // "<n n="P" v="(startX,startY,crc32,nWidth,nHeight)" />"
  std::string toString() const override;

 private:
  std::int32_t startX_ = 0;
  std::int32_t startY_ = 0;
  std::int32_t nWidth_ = 0;
  std::int32_t nHeight_ = 0;
  std::uint32_t crc32_ = 0;
  std::string crc32_filename_;
};
