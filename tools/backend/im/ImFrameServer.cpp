/*
 * Turns the bytes of loopback connections into IM frames, answers or dispatches them, and sends
 * replies through the fault switches. onData cuts frames from a connection's inbound buffer,
 * handleFrame records each one and picks the built-in answer or the registered handler, and
 * replies and pushes meet in send(). mutex_ guards the shared state but is released before a
 * handler or send() runs, because both may need it again.
 */
#include "tools/backend/im/ImFrameServer.h"

#include <algorithm>

#include <google/protobuf/message.h>

#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/log/Log.h"
#include "proto/SessionCheck.pb.h"
#include "tools/backend/im/LoopbackConnection.h"

namespace backend {

namespace {

// Writes the frame's byte at `at` now and schedules the next one.
void trickle(std::weak_ptr<LoopbackConnection> connection, std::shared_ptr<const std::string> frame, size_t at,
             rt::Clock::Duration every) {
  // The weak pointer lets a connection go while a byte is still due, which ends the chain. A frame
  // of 3 bytes is written at 0, 1 and 2 intervals, and the call after that finds the end and
  // stops.
  auto alive = connection.lock();
  if (!alive || !alive->isOpen() || at >= frame->size()) return;
  alive->write(frame->substr(at, 1));
  rt::afterDelay(every, rt::globalQueue(), [connection = std::move(connection), frame, at, every] {
    trickle(connection, frame, at + 1, every);
  });
}

}  // namespace

void ImRequest::reply(wire::CommandId command, const google::protobuf::Message& message) {
  reply(wire::value(command), &message);
}

void ImRequest::reply(wire::CommandId command) { reply(wire::value(command), nullptr); }

void ImRequest::reply(uint32_t command, const google::protobuf::Message* message) {
  // Stamps the id the session has now, not the one the request carried, so the answer to a
  // successful session check already bears the new id.
  server_.send(connection_, session_.sessionID, command, message);
}

void ImRequest::closeConnection() { connection_->close(); }

ImFrameServer::ImFrameServer(std::string name, ImDirectory& directory, bool requiresSession)
    : directory_(directory), requiresSession_(requiresSession), loopback_(std::move(name)) {
  loopback_.setDataHandler([this](const LoopbackServer::Connection& connection) { onData(connection); });
  loopback_.setCloseHandler([this](const LoopbackServer::Connection& connection) {
    std::lock_guard lock(mutex_);
    sessions_.erase(connection->id());
  });
}

ImFrameServer::~ImFrameServer() {
  // Connections must go while the I/O context they belong to still exists.
  loopback_.stop();
  // loopback_ is the last member and so is destroyed first; connections left in sessions_ would
  // outlive it.
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

rt::Status ImFrameServer::listen(const std::string& host, uint16_t port) { return loopback_.listen(host, port); }

void ImFrameServer::advertise(std::string host, uint16_t port) {
  std::lock_guard lock(mutex_);
  advertised_.emplace(std::move(host), port);
}

std::string ImFrameServer::advertisedHost() const {
  std::lock_guard lock(mutex_);
  // Host and port each fall back to the listening address until advertise() is called.
  return advertised_ ? advertised_->first : loopback_.host();
}

uint16_t ImFrameServer::advertisedPort() const {
  std::lock_guard lock(mutex_);
  return advertised_ ? advertised_->second : loopback_.port();
}

void ImFrameServer::on(uint32_t command, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[command] = std::move(handler);
}

ImFrameServer::Handler ImFrameServer::handler(wire::CommandId command) const {
  std::lock_guard lock(mutex_);
  auto found = handlers_.find(wire::value(command));
  return found == handlers_.end() ? Handler() : found->second;
}

// Replaces the whole set: a switch left at its default is turned off. The counters restart, so
// spoilTimes and trickleTimes count from this call.
void ImFrameServer::setFaults(ImFaults faults) {
  {
    std::lock_guard lock(mutex_);
    faults_ = faults;
    spoilt_ = 0;
    trickled_ = 0;
  }
  loopback_.setCutAfterBytes(faults.cutAfterBytes);
  loopback_.setRefuseConnections(faults.refuseConnections);
}

ImFaults ImFrameServer::faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

std::vector<ImReceivedFrame> ImFrameServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

size_t ImFrameServer::keptFrameLimit() const {
  std::lock_guard lock(mutex_);
  return keptFrameLimit_;
}

void ImFrameServer::setKeptFrameLimit(size_t frames) {
  std::lock_guard lock(mutex_);
  // A limit of 0 counts as 1, so the newest frame is always kept. Lowering the limit to 4 with 10
  // frames held drops the oldest 6 at once.
  keptFrameLimit_ = std::max<size_t>(frames, 1);
  if (received_.size() > keptFrameLimit_) received_.erase(received_.begin(), received_.end() - keptFrameLimit_);
}

uint64_t ImFrameServer::receivedTotal() const {
  std::lock_guard lock(mutex_);
  return receivedTotal_;
}

size_t ImFrameServer::receivedCount(wire::CommandId command) const {
  std::lock_guard lock(mutex_);
  // Counts only the frames still in the record, so the answer can fall once old ones are
  // forgotten; receivedTotal() does not.
  return static_cast<size_t>(std::count_if(received_.begin(), received_.end(), [&](const ImReceivedFrame& f) {
    return f.command == wire::value(command);
  }));
}

bool ImFrameServer::waitUntil(const std::function<bool(const std::vector<ImReceivedFrame>&)>& condition,
                              std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is tested at once and after each recorded frame, with the lock released in
  // between. On timeout the answer is whatever the condition says then.
  return receivedChanged_.wait_for(lock, timeout, [&] { return condition(received_); });
}

std::vector<ImSession> ImFrameServer::sessions() const {
  std::lock_guard lock(mutex_);
  std::vector<ImSession> all;
  // Entries appear with a connection's first data, so unauthenticated sessions are included and a
  // connection that has sent nothing is not.
  for (const auto& [id, entry] : sessions_) all.push_back(entry.second);
  return all;
}

size_t ImFrameServer::push(uint32_t userId, uint32_t command, const google::protobuf::Message* message) {
  // Targets are copied under the lock and served after it, since send() takes the same
  // non-recursive mutex. The count is of matching connections, even if a fault switch keeps the
  // frame from going out.
  std::vector<std::pair<LoopbackServer::Connection, uint16_t>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : sessions_)
      if (entry.second.authenticated && entry.second.userId == userId)
        targets.emplace_back(entry.first, entry.second.sessionID);
  }
  for (const auto& [connection, sessionID] : targets) send(connection, sessionID, command, message);
  return targets.size();
}

void ImFrameServer::onData(const LoopbackServer::Connection& connection) {
  ImSession* session = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto& entry = sessions_[connection->id()];
    entry.first = connection;
    // A map entry keeps its address while others come and go, so the pointer can be used after the
    // lock is released.
    session = &entry.second;
  }
  size_t consumed = 0;
  const rt::Status status = SVCoreParser::cutFrames(
      connection->inbound, SVCoreParser::kDefaultMaxFrameLength, consumed, [&](const SVCoreParser::Frame& frame) {
        // An earlier frame in the same buffer may have closed the connection; the frames behind it
        // are then skipped.
        if (!connection->isOpen()) return;
        ImRequest request(*this, connection, *session);
        request.command_ = frame.mainType;
        request.sessionID_ = frame.sessionID;
        request.encryptType_ = frame.encryptType;
        request.payload_ = std::string(frame.payload);
        handleFrame(connection, request);
      });
  // Bytes beyond the cut frames stay in the buffer, so a frame split over two reads is completed
  // by the next one.
  connection->inbound.erase(0, consumed);
  if (!status.ok()) {
    rt::Log::warn("{}: closing connection {}: {}", loopback_.name(), connection->id(), status.message());
    connection->close();
  }
}

// The order of the tests matters: a frame is recorded before a fault can cut it, and keep-alive
// and session check come before the test for an authenticated session, which would otherwise close
// the connection on them.
void ImFrameServer::handleFrame(const LoopbackServer::Connection& connection, ImRequest& request) {
  Handler handler;
  ImFaults faults;
  {
    std::lock_guard lock(mutex_);
    if (received_.size() >= keptFrameLimit_) {
      // Forget a quarter at once, so a flood does not move the record at every frame.
      const size_t forget = std::max<size_t>(keptFrameLimit_ / 4, received_.size() + 1 - keptFrameLimit_);
      received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(std::min(forget, received_.size())));
    }
    received_.push_back({connection->id(), request.command(), request.sessionID(), rt::Clock::shared().now()});
    ++receivedTotal_;
    receivedChanged_.notify_all();
    faults = faults_;
    // Copied so that the handler runs without the lock: its replies take it again, and it may call
    // on() itself.
    if (auto it = handlers_.find(request.command()); it != handlers_.end()) handler = it->second;
  }
  // An unset switch equals no command, so this is false unless a command was chosen.
  if (faults.cutAtCommand == request.command()) {
    connection->close();
    return;
  }
  if (request.command() == wire::value(wire::CommandId::KeepAlive)) {
    if (!faults.stopKeepAliveReplies) request.reply(wire::CommandId::KeepAliveAck);
    return;
  }
  // On a service that requires no session, this command goes to a registered handler like other
  // commands.
  if (request.command() == wire::value(wire::CommandId::SessionCheck) && requiresSession_) {
    handleSessionCheck(request);
    return;
  }
  if (requiresSession_ && !request.session().authenticated) {
    rt::Log::warn("{}: command {} before the session check", loopback_.name(), request.command());
    connection->close();
    return;
  }
  // The frame stays recorded and the connection stays open; the client just gets no answer.
  if (!handler) {
    rt::Log::info("{}: no handler for command {}", loopback_.name(), request.command());
    return;
  }
  handler(request);
}

void ImFrameServer::handleSessionCheck(ImRequest& request) {
  wire::sessionCheckAck ack;
  auto check = request.decode<wire::sessionCheckReq>();
  std::optional<uint32_t> userId;
  if (check.ok()) userId = directory_.checkSession(check->dwclientid(), check->stropenid(), check->straccesstoken());
  // A request that does not decode and one the directory refuses get the same answer, and the
  // connection stays open for another try.
  if (!userId) {
    ack.set_dwresult(kSessionRefused);
    request.reply(wire::CommandId::SessionCheckAck, ack);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Set before the reply below, which is stamped with this id. Ids run from 1 to 65535 across
    // the service's connections; the wrap to 0 is skipped, as 0 is the id of a session not yet
    // checked.
    request.session() = ImSession{true, *userId, check->dwclientid(), nextSession_++};
    if (nextSession_ == 0) nextSession_ = 1;
  }
  ack.set_dwresult(0);
  request.reply(wire::CommandId::SessionCheckAck, ack);
}

void ImFrameServer::send(const LoopbackServer::Connection& connection, uint16_t sessionID, uint32_t command,
                         const google::protobuf::Message* message) {
  std::string payload;
  if (message) {
    auto encoded = wire::WireMessage::encode(*message);
    if (!encoded.ok()) {
      rt::Log::error("{}: reply {} does not encode: {}", loopback_.name(), command, encoded.status().toString());
      return;
    }
    payload = std::move(*encoded);
  }
  // Taken after encoding, so a message that does not encode uses up none of the spoilt replies.
  const ReplySpoil spoil = takeSpoil(command);
  if (spoil == ReplySpoil::kClosed) {
    connection->close();
    return;
  }
  if (spoil == ReplySpoil::kGarbage) payload = std::string("\xff\xff\xff\xff\x0f", 5);
  if (spoil == ReplySpoil::kEmptyPayload) payload.clear();
  // A spoilt 101 goes out as 102, while the switches below still compare with the 101 that was
  // asked for.
  auto packet = SVCorePacket::packetWithType(spoil == ReplySpoil::kWrongCommand ? command + 1 : command);
  packet->setSessionID(sessionID);
  std::string frame = SVCoreParser::frameWithPayload(*packet, payload);
  // The head stays as enciphered; read under the other key it is noise.
  if (spoil == ReplySpoil::kWrongCipher) frame[4] = static_cast<char>(frame[4] ^ 0x01);
  const ImFaults faults = this->faults();
  if (faults.corruptChecksumOf == command) {
    // The last header byte is the checksum's low byte; a flipped bit of the
    // enciphered byte is the same bit of the plain one.
    frame[SVCoreParser::kFrameHeadLength - 1] ^= 0x01;
  }
  // Tested before the delay, so a reply chosen for both trickles at once and is not delayed. A
  // corrupted checksum or another spoil is already in the frame and goes out with it.
  if (takeTrickle(command)) {
    trickle(connection, std::make_shared<const std::string>(std::move(frame)), 0, faults.trickleEvery);
    return;
  }
  if (faults.delayReplyCommand == command) {
    // The timer holds only a weak pointer, so a connection that goes during the delay is not kept
    // alive and the frame is dropped.
    rt::afterDelay(faults.replyDelay, rt::globalQueue(), [weak = std::weak_ptr(connection), frame] {
      if (auto alive = weak.lock()) alive->write(frame);
    });
    return;
  }
  connection->write(std::move(frame));
}

bool ImFrameServer::takeTrickle(uint32_t command) {
  std::lock_guard lock(mutex_);
  // Test and count share one lock, so two threads cannot both take the last turn. With
  // trickleTimes at 1 the first matching reply trickles and the second goes out whole.
  if (faults_.trickleReplyCommand != command || trickled_ >= faults_.trickleTimes) return false;
  ++trickled_;
  return true;
}

ReplySpoil ImFrameServer::takeSpoil(uint32_t command) {
  std::lock_guard lock(mutex_);
  // Replies of other commands do not use up the count; pushes of the chosen command do, as they
  // also pass through send().
  if (faults_.spoil == ReplySpoil::kNone || faults_.spoilReplyCommand != command || spoilt_ >= faults_.spoilTimes)
    return ReplySpoil::kNone;
  ++spoilt_;
  return faults_.spoil;
}

}  // namespace backend
