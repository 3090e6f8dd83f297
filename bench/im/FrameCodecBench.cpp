// Frames per second of the IM frame codec, and the floor every frame pays
// whatever the codec does: RC4 over its 16 header bytes and the Adler-32 of
// its payload, measured in the same run.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdlib>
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

// The floor: one RC4 run over 16 bytes (key schedule included, as the cipher
// restarts per header) and zlib's Adler-32 over the payload.
void BM_Rc4AndAdler32Floor(benchmark::State& state) {
  const std::string payload(static_cast<size_t>(state.range(0)), 'k');
  const std::string header(16, '\x5a');
  for (auto _ : state) {
    auto enciphered = Arc4Util::encodeArc4_data(header, 0);
    auto sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(payload.data()),
                       static_cast<uInt>(payload.size()));
    benchmark::DoNotOptimize(enciphered);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FrameEncode)->Arg(100)->Arg(8192);
BENCHMARK(BM_FrameDecode)->Arg(100)->Arg(8192);
BENCHMARK(BM_Rc4AndAdler32Floor)->Arg(100)->Arg(8192);
