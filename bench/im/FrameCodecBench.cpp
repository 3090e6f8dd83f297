// Frames per second of the IM frame codec at 100 B, 1 KiB and 8 KiB payloads,
// and two floors measured in the same run: the arithmetic every frame pays
// whatever the codec does (its 16 header bytes XORed with the key stream of
// its type, computed once per type as the codec does, and the Adler-32 of its
// payload, once to encode and once to decode), and that arithmetic with the
// two buffers the work itself needs (the frame, which outlives the encode in
// the socket's queue, and the received payload's bytes, which outlive the
// receive buffer they are cut from); and the fair floor of the whole road:
// that with the message's protobuf size, encode into the frame and parse
// into a new message, as the codec does.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"
#include "proto/Filedownload.pb.h"
#include "proto/WireValues.h"

namespace {

// A download block: the reply class whose payload is mostly raw bytes, so the
// payload size is the argument.
std::shared_ptr<SVCorePacket> blockPacket(size_t payloadSize) {
  auto block = std::make_shared<wire::FileTaskDownLoadTrans>();
  block->set_dwflag(0);
  block->set_cencrypttype(0);
  // Four bytes of numbers, the block's tag and its one- or two-byte length.
  block->set_bytesfileblock(std::string(payloadSize - 5 - (payloadSize > 130 ? 2 : 1), 'k'));
  auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::DownloadFileBlock));
  packet->setDataModel(block);
  if (static_cast<size_t>(block->ByteSizeLong()) != payloadSize || !SVCoreParser::encodeFrame(*packet).ok()) std::abort();
  return packet;
}

// The floors' header cipher: the 16 bytes XORed with the key stream as two
// 64-bit words, as the codec does (byte by byte through memory the arithmetic
// alone ran at 2.5x its time here, stalled on the stack stores).
void xorHeader(char* header, const std::string& keyStream) {
  uint64_t words[2], key[2];
  std::memcpy(words, header, sizeof words);
  std::memcpy(key, keyStream.data(), sizeof key);
  words[0] ^= key[0];
  words[1] ^= key[1];
  std::memcpy(header, words, sizeof words);
}

// The floors' frame: the body's Adler-32 in the header's last word and the
// header ciphered, as the codec writes them.
uint32_t bodyAdler(const std::string& frame) {
  const size_t size = frame.size() - SVCoreParser::kFrameHeadLength;
  return static_cast<uint32_t>(adler32(adler32(0L, Z_NULL, 0),
                                       reinterpret_cast<const Bytef*>(frame.data() + SVCoreParser::kFrameHeadLength),
                                       static_cast<uInt>(size)));
}

void sealFloorFrame(std::string& frame, const std::string& keyStream) {
  char* header = frame.data() + 5;
  const uint32_t sum = bodyAdler(frame);
  std::memcpy(header + 12, &sum, sizeof sum);
  xorHeader(header, keyStream);
}

// Deciphers a copy of the header and checks the body against its Adler-32.
void checkFloorFrame(const std::string& frame, const std::string& keyStream) {
  char received[16];
  std::memcpy(received, frame.data() + 5, sizeof received);
  xorHeader(received, keyStream);
  uint32_t stated = 0;
  std::memcpy(&stated, received + 12, sizeof stated);
  if (bodyAdler(frame) != stated) std::abort();
}

void BM_FrameEncode(benchmark::State& state) {
  auto packet = blockPacket(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto frame = SVCoreParser::encodeFrame(*packet);
    benchmark::DoNotOptimize(frame);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameDecode(benchmark::State& state) {
  const std::string frame = *SVCoreParser::encodeFrame(*blockPacket(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    size_t consumed = 0;
    std::shared_ptr<SVCorePacket> packet;
    auto status = SVCoreParser::cutFrames(frame, SVCoreParser::kDefaultMaxFrameLength, consumed,
                                          [&](const SVCoreParser::Frame& f) { packet = SVCoreParser::packetFromFrame(f); });
    benchmark::DoNotOptimize(packet);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A frame encoded and decoded back, as one sender and one receiver pay it.
void BM_FrameEncodeDecode(benchmark::State& state) {
  auto packet = blockPacket(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto frame = SVCoreParser::encodeFrame(*packet);
    size_t consumed = 0;
    std::shared_ptr<SVCorePacket> decoded;
    auto status = SVCoreParser::cutFrames(*frame, SVCoreParser::kDefaultMaxFrameLength, consumed,
                                          [&](const SVCoreParser::Frame& f) { decoded = SVCoreParser::packetFromFrame(f); });
    benchmark::DoNotOptimize(decoded);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The fair floor of encode plus decode: twice the header XORed with its type's
// key stream (made once, outside the loop) and the Adler-32 of the payload.
void BM_FairFloorEncodeDecode(benchmark::State& state) {
  const std::string payload(static_cast<size_t>(state.range(0)), 'k');
  const std::string keyStream = Arc4Util::encodeArc4_data(std::string(16, '\0'), 0);
  char header[16];
  std::memset(header, 0x5a, sizeof header);
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      xorHeader(header, keyStream);
      benchmark::DoNotOptimize(header);
      auto sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(payload.data()),
                         static_cast<uInt>(payload.size()));
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The fair floor with its buffers: the frame made as one new buffer of head
// and payload, and decoded into a new buffer holding the payload, with the
// header cipher and the checksums as above.
void BM_FairFloorWithBuffersEncodeDecode(benchmark::State& state) {
  const std::string payload(static_cast<size_t>(state.range(0)), 'k');
  const std::string keyStream = Arc4Util::encodeArc4_data(std::string(16, '\0'), 0);
  for (auto _ : state) {
    std::string frame(SVCoreParser::kFrameHeadLength + payload.size(), '\0');
    std::memcpy(frame.data() + SVCoreParser::kFrameHeadLength, payload.data(), payload.size());
    sealFloorFrame(frame, keyStream);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
    checkFloorFrame(frame, keyStream);
    std::string bytes(frame.data() + SVCoreParser::kFrameHeadLength, payload.size());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The fair floor of the road: the floor with its buffers, the payload made by
// protobuf from the message and parsed back into a new one.
void BM_FairFloorWithProtobufEncodeDecode(benchmark::State& state) {
  const auto packet = blockPacket(static_cast<size_t>(state.range(0)));
  const auto& message = *packet->dataModelAs<wire::FileTaskDownLoadTrans>();
  const std::string keyStream = Arc4Util::encodeArc4_data(std::string(16, '\0'), 0);
  for (auto _ : state) {
    const size_t payloadSize = message.ByteSizeLong();
    std::string frame(SVCoreParser::kFrameHeadLength + payloadSize, '\0');
    char* body = frame.data() + SVCoreParser::kFrameHeadLength;
    message.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(body));
    sealFloorFrame(frame, keyStream);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
    checkFloorFrame(frame, keyStream);
    const size_t bodySize = payloadSize;
    auto decoded = std::make_shared<wire::FileTaskDownLoadTrans>();
    if (!decoded->ParseFromArray(frame.data() + SVCoreParser::kFrameHeadLength, static_cast<int>(bodySize))) {
      std::abort();
    }
    benchmark::DoNotOptimize(decoded);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FrameEncode)->Arg(100)->Arg(1024)->Arg(8192)->MeasureProcessCPUTime();
BENCHMARK(BM_FrameDecode)->Arg(100)->Arg(1024)->Arg(8192)->MeasureProcessCPUTime();
BENCHMARK(BM_FrameEncodeDecode)->Arg(100)->Arg(1024)->Arg(8192)->MeasureProcessCPUTime();
BENCHMARK(BM_FairFloorEncodeDecode)->Arg(100)->Arg(1024)->Arg(8192)->MeasureProcessCPUTime();
BENCHMARK(BM_FairFloorWithBuffersEncodeDecode)->Arg(100)->Arg(1024)->Arg(8192)->MeasureProcessCPUTime();
BENCHMARK(BM_FairFloorWithProtobufEncodeDecode)->Arg(100)->Arg(1024)->Arg(8192)->MeasureProcessCPUTime();
