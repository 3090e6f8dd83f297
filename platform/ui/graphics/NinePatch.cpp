/*
 * Cuts the source and the target into three columns and three rows along four boundaries per axis,
 * then pairs the cells by position. Neighbouring cells share a boundary value, so the target is
 * covered without gaps.
 */
#include "platform/ui/graphics/NinePatch.h"

namespace ui {

std::array<NinePatchPart, 9> ninePatchParts(Size s, const EdgeInsets& c, const Rect& dst) {
  // With caps of 10 and 30 and a target 20 wide, kx is 0.5: the caps become 5 and 15 and the
  // middle column gets width 0.
  const double kx = (c.left + c.right > dst.width()) ? dst.width() / (c.left + c.right) : 1;
  const double ky = (c.top + c.bottom > dst.height()) ? dst.height() / (c.top + c.bottom) : 1;
  const double srcX[4] = {0, c.left, s.width - c.right, s.width};
  const double srcY[4] = {0, c.top, s.height - c.bottom, s.height};
  const double dstX[4] = {dst.minX(), dst.minX() + c.left * kx, dst.maxX() - c.right * kx,
                          dst.maxX()};
  const double dstY[4] = {dst.minY(), dst.minY() + c.top * ky, dst.maxY() - c.bottom * ky,
                          dst.maxY()};
  std::array<NinePatchPart, 9> parts{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      parts[static_cast<std::size_t>(row * 3 + col)] = {
          Rect{{srcX[col], srcY[row]}, {srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]}},
          Rect{{dstX[col], dstY[row]}, {dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]}},
          col == 1 || row == 1};
    }
  }
  return parts;
}

}  // namespace ui
