#pragma once

// backend::FrameMutatingProxy: a relay on loopback between IM clients and the
// stand-in's services that spoils the frames it passes, as a hostile server
// or network would. Each route listens on an ephemeral port and relays every
// connection to its service, reading each direction as IM frames (the length
// in front of each frame).
//
// While a plan is set (mutate()), each whole frame is spoilt at the plan's
// rate in one of five ways: bits flipped anywhere in it (length and head
// included), cut short (what follows then reads as the next frame), sent
// twice, two runs of its bytes swapped, or held and sent after the next
// frame of its direction. Which frames and how follows only from the seed,
// the route, the direction and the frame's index there, so a seed replays
// the same spoiling of the same session. Without a plan, and once a plan is
// dropped (a held frame is sent then), everything passes unchanged. A length
// no frame has (under the head's, over kMaxFrameBytes) ends the framing of
// that direction: the rest passes as it comes.
//
// Owned by a test (unique ownership); thread-safe. Its own I/O thread relays;
// addRoute(), mutate() and stop() wait for it. Failures are Status values.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/core/Status.h"

namespace backend {

enum class FrameMutation { kFlip, kTruncate, kDuplicate, kSwapBytes, kReorder };
inline constexpr int kFrameMutationKinds = 5;

struct MutationPlan {
  uint64_t seed = 0;
  double rate = 0.2;  // the share of frames spoilt
};

class FrameMutatingProxy {
 public:
  static constexpr uint32_t kMaxFrameBytes = 4 * 1024 * 1024;

  FrameMutatingProxy();
  ~FrameMutatingProxy();
  FrameMutatingProxy(const FrameMutatingProxy&) = delete;
  FrameMutatingProxy& operator=(const FrameMutatingProxy&) = delete;

  // Listens on an ephemeral port of the host and relays to host:targetPort;
  // answers the port it listens on.
  rt::Result<uint16_t> addRoute(const std::string& name, const std::string& host, uint16_t targetPort);

  // Sets the plan, restarting the frame numbering and the counts; none:
  // relay unchanged from now on (held frames sent), the counts kept.
  void mutate(std::optional<MutationPlan> plan);
  // Frames spoilt since the last plan was set, per kind, and frames seen.
  std::array<uint64_t, kFrameMutationKinds> counts() const;
  uint64_t framesSeen() const;
  // Closes every connection: clients see the services go away.
  void closeAll();
  // Closes every listener and connection and ends the I/O thread.
  void stop();

  static const char* name(FrameMutation kind);

 private:
  struct Route;
  struct Pair;
  struct Flow;
  void accept(const std::shared_ptr<Route>& route);
  void relay(const std::shared_ptr<Pair>& pair, bool toServer);
  // What of `size` new bytes goes on to the other side, spoilt by the plan.
  std::vector<char> pass(Pair& pair, bool toServer, const char* chunk, size_t size);
  void spoil(Pair& pair, bool toServer, std::vector<char> frame, std::vector<char>& out);
  void send(const std::shared_ptr<Pair>& pair, bool toServer, std::vector<char> bytes);
  void endFlow(const std::shared_ptr<Pair>& pair, bool toServer);

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::vector<std::shared_ptr<Route>> routes_;       // I/O thread after addRoute
  std::map<uint64_t, std::shared_ptr<Pair>> pairs_;  // I/O thread only
  uint64_t nextPair_ = 1;                            // I/O thread only
  mutable std::mutex mutex_;  // guards the fields below
  std::optional<MutationPlan> plan_;
  std::map<std::pair<std::string, int>, uint32_t> indices_;  // (route, direction) -> frames seen
  std::array<uint64_t, kFrameMutationKinds> counts_{};
  uint64_t seen_ = 0;
  std::thread thread_;
};

}  // namespace backend
