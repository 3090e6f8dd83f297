#pragma once

// backend::FrameCutProxy: a relay on loopback between IM clients and the
// stand-in's services, for tests that cut connections at chosen points of a
// session. Each route listens on an ephemeral port and relays every
// connection to its service; on the way it cuts the byte streams into IM
// frames (the length in front of each frame, the command id from its
// deciphered header) and numbers the frames of each route and direction in
// the order they pass, over all that route's connections.
//
// One cut may be armed (arm()): at a frame of a route and direction, after
// the whole frame or after its first n bytes. Those bytes are delivered, then
// the connection is cut on both sides (a clean end of stream to client and
// server; what either sends after that is read and dropped until it closes).
// Every other connection, and every later one, is relayed unchanged. arm()
// also restarts the numbering and the record of the frames that passed.
//
// Owned by a test (unique ownership); thread-safe. Its own I/O thread relays;
// addRoute() and stop() wait for it. Failures are Status values.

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

enum class CutDirection { kToServer, kToClient };

struct CutPoint {
  std::string route;
  CutDirection direction = CutDirection::kToServer;
  uint32_t frame = 0;  // the index among that route's frames in that direction, from 0
  // The bytes of that frame delivered before the cut; none: the whole frame.
  std::optional<uint32_t> bytes;

  // "im.msgstore to server frame 3 (after)" or "... byte 12".
  std::string description() const;
};

// A frame that passed whole.
struct RelayedFrame {
  std::string route;
  CutDirection direction = CutDirection::kToServer;
  uint32_t index = 0;
  uint32_t command = 0;
  uint32_t length = 0;  // head and payload
};

class FrameCutProxy {
 public:
  FrameCutProxy();
  ~FrameCutProxy();
  FrameCutProxy(const FrameCutProxy&) = delete;
  FrameCutProxy& operator=(const FrameCutProxy&) = delete;

  // Listens on an ephemeral port of the host and relays to host:targetPort;
  // answers the port it listens on.
  rt::Result<uint16_t> addRoute(const std::string& name, const std::string& host, uint16_t targetPort);

  // Arms the cut (none: relay everything), restarts the numbering and clears
  // the record.
  void arm(std::optional<CutPoint> cut);
  // Whether the armed cut has been made.
  bool cutMade() const;
  // The frames that passed whole since the last arm(), in the order they
  // passed: the newest kMaxKeptFrames of them.
  static constexpr size_t kMaxKeptFrames = 100000;
  std::vector<RelayedFrame> frames() const;
  // The connections relayed now.
  size_t openCount() const;
  // Closes every listener and connection and ends the I/O thread.
  void stop();

 private:
  struct Route;
  struct Pair;
  struct Flow;
  void accept(const std::shared_ptr<Route>& route);
  void relay(const std::shared_ptr<Pair>& pair, bool toServer);
  // The bytes of `chunk` to pass on; true when the cut falls in it.
  bool frameBytes(Pair& pair, bool toServer, const char* chunk, size_t size, size_t& pass);
  void cut(const std::shared_ptr<Pair>& pair, bool toServer);
  void endFlow(const std::shared_ptr<Pair>& pair, bool toServer);

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::vector<std::shared_ptr<Route>> routes_;  // I/O thread after addRoute
  std::map<uint64_t, std::shared_ptr<Pair>> pairs_;  // I/O thread only
  uint64_t nextPair_ = 1;                            // I/O thread only
  mutable std::mutex mutex_;  // guards the fields below
  std::optional<CutPoint> cut_;
  bool cutMade_ = false;
  std::map<std::pair<std::string, int>, uint32_t> counts_;  // (route, direction) -> frames begun
  std::vector<RelayedFrame> frames_;
  size_t open_ = 0;
  std::thread thread_;
};

}  // namespace backend
