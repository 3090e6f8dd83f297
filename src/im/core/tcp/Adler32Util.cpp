#include "im/core/tcp/Adler32Util.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/runtime/log/Log.h"

namespace {

// 1 is the sum of no bytes (what adler32(0, Z_NULL, 0) returns); adler32_z
// takes a size_t length, so no input needs cutting into chunks.
uint32_t adler32Of(std::string_view data) {
  return static_cast<uint32_t>(adler32_z(1L, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

}  // namespace

uint32_t Adler32Util::encodeAdler32(std::string_view data) {
  if (data.size() > 10240) rt::Log::plain("数据包太大");
  return adler32Of(data);
}

int32_t Adler32Util::encodeAdler32_FileMax1(std::string_view data) {
  rt::Log::plain("______" + std::to_string(data.size()));
  const std::string_view head = data.substr(0, std::min(data.size(), kFileVerifyLength));
  const size_t padding = kFileVerifyLength - head.size();
  // The Adler-32 of n zero bytes is (n mod 65521) << 16 | 1; zlib combines it
  // with the sum of the head without building the padding.
  const uLong zeros = ((padding % 65521) << 16) | 1;
  const uLong sum = adler32_combine(adler32Of(head), zeros, static_cast<z_off_t>(padding));
  return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

int32_t Adler32Util::encodeAdler32_FileMin(std::string_view data) {
  rt::Log::plain("______" + std::to_string(data.size()));
  return static_cast<int32_t>(adler32Of(data));
}
