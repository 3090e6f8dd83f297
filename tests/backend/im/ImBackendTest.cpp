/*
 * Runs the messaging services on loopback ports and talks to them through the client's own channel
 * or, for limits and raw frames, plain sockets. Client turns channel callbacks into event strings;
 * a test connects, waits for "auth", sends a packet, waits for "recv:" with the reply's command
 * number, and then looks at the packets or at the directory. The services share that directory, so
 * a token issued or a message stored there counts for each of them. The ImDirectoryTest cases call
 * a directory directly, with no network.
 */
#include "tools/backend/im/ImBackend.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreParser.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/im/ImServices.h"
#include "tools/backend/im/ServerNoticePush.h"

namespace {

using namespace std::chrono_literals;
using wire::CommandId;

// Collects what a client channel hears: packets by command id and its end.
class Client : public SocketDelegate {
 public:
  void svSocketSocketDidConnect(const Socket&, const std::string&) override { add("connect"); }
  void svSocketDidAuthenticate(const Socket&, const Packet&) override { add("auth"); }
  void svSocketDidNotAuthenticate(const Socket&, int32_t result) override { add("noauth:" + std::to_string(result)); }
  void svSocketDidReceivePacket(const Socket&, const Packet& p) override {
    {
      // The packet is stored before its event is announced, so whoever wakes on "recv:..." finds
      // it in the list. The lock ends with the inner block because add() takes the same mutex,
      // which is not recursive.
      std::lock_guard lock(mutex_);
      packets_.push_back(p);
    }
    add("recv:" + std::to_string(p->mainType()));
  }
  void svSocketDidDisconnect(const Socket&, const rt::Status& e) override { add("end:" + std::to_string(e.code())); }

  // Counts events since the client was made, not since the last call. A test that waits repeatedly
  // therefore passes a running total: 1 for the first reply, 2 for the second.
  bool waitFor(const std::string& event, std::size_t times) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return std::size_t(std::count(events_.begin(), events_.end(), event)) >= times; });
  }
  // Looks at the whole record, so an event that came before the call is found at once and cannot
  // be missed.
  bool waitFor(const std::string& event) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
  }
  // The newest packet of whatever command, or null when none came. It is the awaited reply only if
  // nothing else can arrive on that connection in between.
  Packet lastPacket() {
    std::lock_guard lock(mutex_);
    return packets_.empty() ? nullptr : packets_.back();
  }
  // Hands out a copy of the list, so a test can walk it while callbacks on the client queue go on
  // adding packets.
  std::vector<Packet> packets() {
    std::lock_guard lock(mutex_);
    return packets_;
  }

 private:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<Packet> packets_;
};

class ImBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::ImBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    backend_ = std::move(*started);
    backend_->directory().addUser({7, "teacher", "pw"});
    // The token belongs to client id 100018, the same id that connect() puts into the credentials;
    // the session check compares the two.
    token_ = backend_->directory().issueToken(7, 100018);
  }

  std::shared_ptr<SVCoreChannel> connect(uint16_t port, const std::shared_ptr<Client>& client, bool authenticate,
                                         const std::string& accessToken, const std::string& openID = {}) {
    auto channel = SVCoreChannel::create();
    // Delegate and credentials are set before the connection starts, so its first events are
    // already recorded and the session check has something to send.
    channel->addDelegate(client, queue_);
    channel->setNeedAuthenticate(authenticate);
    auto credentials = SVAuthenticate::create();
    credentials->setClientID(100018);
    // An empty openID stands for the fixture's user 7. A test that connects as someone else has to
    // pass that user's openID along with the access token, since the check wants both to match.
    credentials->setOpenID(openID.empty() ? token_.openID : openID);
    credentials->setAccessToken(accessToken);
    channel->setAuthenticate(credentials);
    EXPECT_TRUE(channel->connectToHost("127.0.0.1", port, 30));
    return channel;
  }

  std::unique_ptr<backend::ImBackend> backend_;
  backend::ImToken token_;
  std::shared_ptr<rt::Queue> queue_ = rt::SerialQueue::create("test.client");
};

TEST_F(ImBackendTest, ServicesListenOnTheirOwnPorts) {
  const auto& config = backend_->config();
  std::vector<uint16_t> ports = {config.loginPort, config.serverListPort, config.fileEntryPort, config.imPort,
                                 config.messageStorePort};
  // Port 0 asks the system to pick one, so a 0 left in the config would mean that the port really
  // bound was not written back.
  EXPECT_EQ(std::count(ports.begin(), ports.end(), 0), 0);
  // std::unique drops only neighbours that are equal, so the ports are sorted first; no duplicate
  // means it returns the end.
  std::sort(ports.begin(), ports.end());
  EXPECT_EQ(std::unique(ports.begin(), ports.end()), ports.end());
  EXPECT_EQ(backend_->imServer().port(), config.imPort);
  // Only the numbers are read here; no service is started on the standard ports.
  const auto standard = backend::ImBackendConfig::standard();
  EXPECT_EQ(standard.loginPort, 5070);
  EXPECT_EQ(standard.serverListPort, 9000);
  EXPECT_EQ(standard.fileEntryPort, 24567);
}

TEST_F(ImBackendTest, SessionCheckAcceptsOnlyIssuedTokens) {
  struct Case {
    std::string accessToken;
    std::string outcome;
  };
  // Both rows use the right openID and client id, so the access token alone decides between "auth"
  // and a refusal with result 1.
  for (const Case& c : {Case{token_.accessToken, "auth"}, Case{"stolen", "noauth:1"}}) {
    auto client = std::make_shared<Client>();
    auto channel = connect(backend_->serverListServer().port(), client, true, c.accessToken);
    EXPECT_TRUE(client->waitFor(c.outcome)) << c.accessToken;
  }
  // The token that was accepted above is now refused, and by another service: the check is made
  // anew for a connection, against the shared directory.
  backend_->directory().revokeTokens(7);
  auto client = std::make_shared<Client>();
  auto channel = connect(backend_->messageStoreServer().port(), client, true, token_.accessToken);
  EXPECT_TRUE(client->waitFor("noauth:1"));
}

TEST_F(ImBackendTest, ARequestBeforeTheSessionCheckClosesTheConnection) {
  auto client = std::make_shared<Client>();
  // With authentication switched off the channel reports "connect" and sends no credentials, so
  // the request below is the first thing the service gets.
  auto channel = connect(backend_->imServer().port(), client, false, "");
  ASSERT_TRUE(client->waitFor("connect"));
  channel->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::QueryStatus)));
  channel->readDataWithTimeout(15);
  // The event carries the status code, which tells a close by the server from a timeout or another
  // error.
  EXPECT_TRUE(client->waitFor("end:" + std::to_string(net::TcpSocket::ClosedByPeer)));
}

TEST_F(ImBackendTest, HandlersAnswerTheirCommandWithTheSessionStamped) {
  // The handler sets no session id in its answer, so the id found in the reply below was put there
  // by the server.
  backend_->serverListServer().on(CommandId::ServerList, [](backend::ImRequest& r) {
    wire::getServerListAck ack;
    ack.set_dwresult(0);
    ack.set_bytestcpconserver("im:1");
    r.reply(CommandId::ServerListAck, ack);
  });
  auto client = std::make_shared<Client>();
  auto channel = connect(backend_->serverListServer().port(), client, true, token_.accessToken);
  ASSERT_TRUE(client->waitFor("auth"));
  channel->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::ServerList)));
  ASSERT_TRUE(client->waitFor("recv:9001"));
  auto reply = client->lastPacket();
  EXPECT_EQ(reply->dataModelAs<wire::getServerListAck>()->bytestcpconserver(), "im:1");
  // One connection was made to this service, so its single session is the client's and index 0 is
  // the one to compare with.
  ASSERT_EQ(backend_->serverListServer().sessions().size(), 1u);
  EXPECT_EQ(reply->sessionID(), backend_->serverListServer().sessions()[0].sessionID);
  // Without this, a reply and a session that both held 0 would pass the comparison above.
  EXPECT_NE(reply->sessionID(), 0);
}

TEST_F(ImBackendTest, PushesReachTheUsersAuthenticatedConnections) {
  auto client = std::make_shared<Client>();
  auto channel = connect(backend_->imServer().port(), client, true, token_.accessToken);
  ASSERT_TRUE(client->waitFor("auth"));
  // push returns how many connections it reached: none for user 8, who has not connected, and one
  // for user 7.
  EXPECT_EQ(backend_->imServer().push(8, wire::value(CommandId::ApnsMsgNoReader), nullptr), 0u);
  EXPECT_EQ(backend_->imServer().push(7, wire::value(CommandId::ApnsMsgNoReader), nullptr), 1u);
  EXPECT_TRUE(client->waitFor("recv:2504"));
}

// A plain TCP connection to a service, whose reads wait at most five seconds.
class RawConnection {
 public:
  // The receive timeout makes a silent server end a read with an error after five seconds instead
  // of hanging the test. A failed connect is kept in connected_, as a constructor has no result to
  // return.
  explicit RawConnection(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    timeval bound{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  bool connected() const { return connected_; }
  // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
  // the test process. True means that some bytes were taken, not necessarily the whole string.
  bool send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
  // Reads `count` bytes (within the bound); fewer when the connection ends first.
  std::string receive(size_t count) {
    std::string bytes(count, '\0');
    size_t got = 0;
    // TCP keeps no message borders, so one recv may bring part of a reply or several together; the
    // loop goes on until `count` bytes are in. The five seconds apply to each recv, not to the
    // whole loop.
    while (got < count) {
      const ssize_t n = ::recv(fd_, bytes.data() + got, count - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  // Whether the server ended the connection (within the bound).
  bool closedByServer() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, 0);
    // 0 is an orderly end. A server that closes with input still unread can cause a reset instead,
    // and that counts too. A timeout gives another errno and so reads as not closed.
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
  // Whether it is still open now, without waiting.
  bool stillOpen() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
    // "Would block" means that the connection is up with nothing to read. A waiting byte would
    // also give false, so this suits connections to which the server has sent nothing.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

 private:
  int fd_;
  bool connected_ = false;
};

// The head of a frame announcing a long payload, and only part of it.
std::string partialFrame(size_t sent) {
  auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SaveMessage));
  // The head announces 4096 bytes of payload and the tests send 30, 900 or 2000 bytes in all, so
  // the frame stays incomplete and the server has to go on holding what came.
  const std::string frame = SVCoreParser::frameWithPayload(*packet, std::string(4096, 'x'));
  return frame.substr(0, sent);
}

TEST_F(ImBackendTest, ConnectionsPastALimitAreClosed) {
  auto& im = backend_->imServer();
  {
    SCOPED_TRACE("more connections than allowed");
    // The fields not named here take their default values, so each block sets one limit and does
    // not carry over the one from the block before.
    im.setLimits({.maxConnections = 2});
    RawConnection first(im.port()), second(im.port());
    ASSERT_TRUE(first.connected() && second.connected());
    ASSERT_TRUE(first.send(partialFrame(30)) && second.send(partialFrame(30)));
    RawConnection third(im.port());
    // The system can complete a connection before the server has looked at it, so being turned
    // away shows as a close and not as a failed connect.
    EXPECT_TRUE(third.closedByServer());
    EXPECT_TRUE(first.stillOpen());
    EXPECT_TRUE(second.stillOpen());
  }
  {
    SCOPED_TRACE("a partial frame past the buffer limit");
    // 900 bytes stay under the limit of 1024 and 2000 pass it, so the same kind of frame is tried
    // on both sides.
    im.setLimits({.maxBufferedBytes = 1024});
    RawConnection holder(im.port());
    ASSERT_TRUE(holder.send(partialFrame(900)));
    EXPECT_TRUE(holder.stillOpen());
    RawConnection hog(im.port());
    ASSERT_TRUE(hog.send(partialFrame(2000)));
    EXPECT_TRUE(hog.closedByServer());
  }
  {
    SCOPED_TRACE("a silent connection");
    im.setLimits({.idleTimeout = 50ms});
    RawConnection silent(im.port());
    ASSERT_TRUE(silent.connected());
    // The 50 ms are far below the five seconds a read waits, so the close is seen well before the
    // test's own bound.
    EXPECT_TRUE(silent.closedByServer());
  }
  // One for each block: the third connection, the hog and the silent one. Connections that the
  // test itself closed on leaving a block are not counted.
  EXPECT_EQ(im.limitedCount(), 3u);
}

// A frame without a body; it serves both to send a command and to work out how long a bare
// acknowledgement is.
std::string frameOf(CommandId command) {
  return SVCoreParser::frameWithPayload(*SVCorePacket::packetWithType(wire::value(command)), "");
}

TEST_F(ImBackendTest, TheFramesTheStandInKeepsAreBounded) {
  auto& login = backend_->loginServer();
  {
    SCOPED_TRACE("the record of received frames keeps the newest");
    login.setKeptFrameLimit(8);
    RawConnection client(login.port());
    std::string keepAlives;
    // Twenty frames go out in one string, so the server also has to split them where one ends and
    // the next begins.
    for (int i = 0; i < 20; ++i) keepAlives += frameOf(CommandId::KeepAlive);
    ASSERT_TRUE(client.send(keepAlives));
    const size_t ack = frameOf(CommandId::KeepAliveAck).size();
    // Twenty acknowledgements mean that the server has handled the twenty frames, so the counts
    // below are final and not read halfway.
    ASSERT_EQ(client.receive(20 * ack).size(), 20 * ack);
    EXPECT_EQ(login.receivedTotal(), 20u);
    // The total counts frames that were dropped from the record as well; the record itself may
    // hold fewer than the limit, hence "at most".
    EXPECT_LE(login.received().size(), 8u);
    EXPECT_EQ(login.receivedCount(CommandId::KeepAlive), login.received().size());
  }
  {
    SCOPED_TRACE("a connection with more waiting to be written than allowed is closed");
    login.setLimits({.maxQueuedBytes = 8});
    // The count runs on for the life of the server, so the check is made against its value just
    // before.
    const uint64_t limited = login.limitedCount();
    RawConnection client(login.port());
    // Even the short answer to a keep-alive goes over eight bytes, so one request is enough to
    // pass the limit.
    ASSERT_TRUE(client.send(frameOf(CommandId::KeepAlive)));
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(login.limitedCount(), limited + 1);
  }
}

// What the message store takes from an authenticated connection: the sender
// is the session's user, and only messages addressed to that user are marked.
TEST_F(ImBackendTest, TheMessageStoreTrustsOnlyTheSession) {
  auto& directory = backend_->directory();
  auto client = std::make_shared<Client>();
  auto channel = connect(backend_->messageStoreServer().port(), client, true, token_.accessToken);
  ASSERT_TRUE(client->waitFor("auth"));

  wire::saveMessageReq save;
  save.add_dwacceptors(8);
  save.set_dwfromappid(1);
  save.set_dwtoappid(1);
  save.set_dwsenderuserid(999);  // a claim the store ignores
  save.set_cneedpushmessage(0);
  save.set_cneedsend2myself(0);
  save.set_dwmessagetype(1001);
  auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SaveMessage));
  packet->setDataModel(std::make_shared<wire::saveMessageReq>(save));
  channel->sendPacket(packet);
  // Once the acknowledgement is here the message has been stored, so the directory can be read
  // without a further wait.
  ASSERT_TRUE(client->waitFor("recv:5001"));
  ASSERT_EQ(directory.messages().size(), 1u);
  EXPECT_EQ(directory.messages()[0].senderUserId, 7u);

  // Four messages from user 9 cover the cases: to someone else, to user 7, to a group without user
  // 7, and to one user 7 joins. They are written straight into the directory, so the status change
  // is the only request under test.
  backend::ImStoredMessage toOther;
  toOther.senderUserId = 9;
  toOther.acceptors = {8};
  backend::ImStoredMessage toMe = toOther;
  toMe.acceptors = {7};
  backend::ImStoredMessage otherGroup = toOther;
  otherGroup.acceptors = {};
  otherGroup.groupId = 70000002;
  backend::ImStoredMessage myGroup = otherGroup;
  myGroup.groupId = 70000001;
  directory.joinGroup(7, 70000001);
  const std::vector<std::string> ids = {directory.saveMessage(toOther), directory.saveMessage(toMe),
                                        directory.saveMessage(otherGroup), directory.saveMessage(myGroup)};
  // Each command gets the four ids, including those of the other kind, so neither can be used to
  // mark a message that is not the user's.
  for (auto command : {CommandId::ChangeMessageStatus, CommandId::ChangeGroupMessageStatus}) {
    wire::changeMessageStatusReq status;
    for (const auto& id : ids) status.add_strmessageid(id);
    status.set_status(2);
    status.set_ddwid64(0);
    auto change = SVCorePacket::packetWithType(wire::value(command));
    change->setDataModel(std::make_shared<wire::changeMessageStatusReq>(status));
    channel->sendPacket(change);
  }
  // The directory is read after both answers; reading after the first would miss what the second
  // command changed.
  ASSERT_TRUE(client->waitFor("recv:5003"));
  ASSERT_TRUE(client->waitFor("recv:5009"));
  std::map<std::string, bool> read;
  for (const auto& m : directory.messages()) read[m.messageID] = m.read;
  EXPECT_FALSE(read[ids[0]]) << "someone else's personal message";
  EXPECT_TRUE(read[ids[1]]) << "addressed to the user";
  EXPECT_FALSE(read[ids[2]]) << "a group the user is not in";
  EXPECT_TRUE(read[ids[3]]) << "the user's group";
}

// A user cannot speak for the servers: a save of a type only they send is
// answered as refused and neither stored nor pushed; the types users send go
// through. The receiver's pushes arrive in order, so the last allowed push
// shows that none of the refused ones came before it.
TEST_F(ImBackendTest, TheMessageStoreTakesFromAUserOnlyTheTypesUsersSend) {
  auto& directory = backend_->directory();
  directory.addUser({8, "parent", "pw"});
  const backend::ImToken receiverToken = directory.issueToken(8, 100018);
  auto receiver = std::make_shared<Client>();
  auto stream = connect(backend_->imServer().port(), receiver, true, receiverToken.accessToken, receiverToken.openID);
  // The receiver must be on line before the first save, since the test counts live pushes and one
  // sent earlier would not reach it.
  ASSERT_TRUE(receiver->waitFor("auth"));
  auto sender = std::make_shared<Client>();
  auto channel = connect(backend_->messageStoreServer().port(), sender, true, token_.accessToken);
  ASSERT_TRUE(sender->waitFor("auth"));

  struct Case {
    uint32_t type;
    bool taken;
  };
  // The eight refused types go first and the three allowed ones last, in an order that is not
  // sorted, so the lists below also show that the order of sending is kept.
  const Case cases[] = {{2, false},    {1002, false}, {1003, false}, {1004, false}, {1005, false}, {1006, false},
                        {1007, false}, {0, false},    {1008, true},  {1009, true},  {1001, true}};
  uint64_t local = 0;
  for (const auto& c : cases) {
    wire::saveMessageReq save;
    save.add_dwacceptors(8);
    save.set_dwfromappid(2001);
    save.set_dwtoappid(2001);
    save.set_cneedpushmessage(1);
    save.set_cneedsend2myself(0);
    save.set_dwmessagetype(c.type);
    // The client's own number, 1 to 11, comes back in the acknowledgement; that is how results[i +
    // 1] finds the answer to cases[i].
    save.set_ddwid64(++local);
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SaveMessage));
    packet->setDataModel(std::make_shared<wire::saveMessageReq>(save));
    channel->sendPacket(packet);
  }
  // Refused saves are acknowledged too, so eleven answers are awaited, but only three pushes.
  ASSERT_TRUE(sender->waitFor("recv:5001", std::size(cases)));
  ASSERT_TRUE(receiver->waitFor("recv:2002", 3));
  std::map<uint64_t, uint32_t> results;
  for (const auto& p : sender->packets()) {
    // dataModelAs gives null for a packet of another type, such as the one from the session check,
    // and these are passed over.
    if (auto ack = p->dataModelAs<wire::saveMessageAck>()) results[ack->ddwid64()] = ack->dwresult();
  }
  std::vector<uint32_t> pushed;
  for (const auto& p : receiver->packets()) {
    if (auto push = p->dataModelAs<wire::pushMessageReq>()) pushed.push_back(push->dwmessagetype());
  }
  EXPECT_EQ(pushed, (std::vector<uint32_t>{1008, 1009, 1001}));
  std::vector<uint32_t> stored;
  for (const auto& m : directory.messages()) stored.push_back(m.messageType);
  EXPECT_EQ(stored, (std::vector<uint32_t>{1008, 1009, 1001}));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(results[i + 1], cases[i].taken ? backend::kStoreResultOk : backend::kStoreResultRefusedType)
        << "type " << cases[i].type;
  }
}

// A notice the servers push (relation, location) is kept as a personal
// message to its user: every offline query brings it again until a status
// change names its id; one that names nothing leaves it waiting.
TEST_F(ImBackendTest, APushedNoticeWaitsUntilItsIdIsAcknowledged) {
  // User 7 has two connections: this one to the message server hears live pushes, and the one to
  // the message store sends queries and status changes. Pushes therefore cannot get between a
  // query and its answer.
  auto listener = std::make_shared<Client>();
  auto stream = connect(backend_->imServer().port(), listener, true, token_.accessToken);
  ASSERT_TRUE(listener->waitFor("auth"));
  auto client = std::make_shared<Client>();
  auto channel = connect(backend_->messageStoreServer().port(), client, true, token_.accessToken);
  ASSERT_TRUE(client->waitFor("auth"));
  // Running totals for waitFor, which counts from the start of the connection; each is raised just
  // before its wait.
  std::size_t pushes = 0, queries = 0, changes = 0;
  // The ids of the personal messages waiting for the user.
  auto waiting = [&] {
    wire::getMessageReq query;
    query.set_dwappid(2001);
    query.set_dwbeginindex(0);
    query.set_dwmaxcount(10);
    query.set_cneedreadedmsg(0);
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::GetMessage));
    packet->setDataModel(std::make_shared<wire::getMessageReq>(query));
    channel->sendPacket(packet);
    std::vector<std::string> ids;
    // A missing answer returns a made-up id, not an empty list, because the last check of the loop
    // expects an empty list and would then pass.
    if (!client->waitFor("recv:5005", ++queries)) return std::vector<std::string>{"no answer"};
    for (const auto& m : client->lastPacket()->dataModelAs<wire::getMessageAck>()->messages())
      ids.push_back(m.strmessageid());
    return ids;
  };
  auto acknowledge = [&](const std::vector<std::string>& ids) {
    wire::changeMessageStatusReq status;
    for (const auto& id : ids) status.add_strmessageid(id);
    status.set_dwappid(2001);
    status.set_status(2);
    status.set_ddwid64(0);
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::ChangeMessageStatus));
    packet->setDataModel(std::make_shared<wire::changeMessageStatusReq>(status));
    channel->sendPacket(packet);
    // An ASSERT inside a lambda leaves just the lambda, so after a failure here the test goes on
    // and its next checks fail as well.
    ASSERT_TRUE(client->waitFor("recv:5003", ++changes));
  };

  for (auto type : {wire::MessageType::RelationNotice, wire::MessageType::LocationNotice}) {
    SCOPED_TRACE(wire::value(type));
    const backend::PushedNotice pushed = backend::pushServerNotice(*backend_, 7, type, R"({"n":1})");
    EXPECT_EQ(pushed.reached, 1u);
    ASSERT_TRUE(listener->waitFor("recv:2002", ++pushes));
    auto push = listener->lastPacket()->dataModelAs<wire::pushMessageReq>();
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->dwmessagetype(), wire::value(type));
    // The live push and the stored message carry the same id, which is what lets a client
    // acknowledge a notice it has received live.
    EXPECT_EQ(push->strmessageid(), pushed.messageID);
    EXPECT_EQ(push->bytemessagecontent(), R"({"n":1})");

    // In the second round the first notice is already read, so the list again holds just the one
    // pushed in this round.
    const std::vector<std::string> unread{pushed.messageID};
    EXPECT_EQ(waiting(), unread);
    EXPECT_EQ(waiting(), unread) << "a query alone reads nothing";
    acknowledge({});
    EXPECT_EQ(waiting(), unread) << "an acknowledgement naming no id";
    acknowledge({pushed.messageID});
    EXPECT_EQ(waiting(), std::vector<std::string>{});
  }
}

// Joined with the relation routes, a message to a class, group or discussion
// reaches, live and offline, every user the relation data names as a member
// (in its member list or among the user's own lists), never its sender.
TEST_F(ImBackendTest, AGroupMessageReachesTheMembersTheRelationDataNames) {
  auto http = backend::HttpBackend::start();
  ASSERT_TRUE(http.ok());
  auto relations = backend::RelationRoutes::install(**http);
  // A member's id may be a number or a string of digits; both forms are used here and both count.
  relations->setClassMembers("8101", rt::Json::array({{{"userId", 7}}, {{"userId", "8"}}}));
  // User 9 is tied to discussion 9901 only through this list of the user's own, while the member
  // list below names user 8. The entry that is no number is skipped, so the members come out as
  // {8, 9}.
  relations->setDiscussions(9, rt::Json::array({{{"groupId", "9901"}}}));
  relations->setDiscussionMembers("9901", rt::Json::array({{{"userId", 8}}, {{"userId", "not a number"}}}));
  auto& directory = backend_->directory();
  // The lambdas hold the relations handle by value, so the relation data stays alive as long as
  // the directory may ask for it.
  directory.shareGroups({[relations](uint32_t user) { return relations->imGroupsOf(user); },
                         [relations](uint32_t group) { return relations->imMembersOf(group); }});
  EXPECT_EQ(relations->imGroupsOf(8), (std::set<uint32_t>{8101, 9901}));
  EXPECT_EQ(relations->imMembersOf(9901), (std::set<uint32_t>{8, 9}));

  std::map<uint32_t, std::shared_ptr<Client>> readers;
  std::vector<std::shared_ptr<SVCoreChannel>> streams;
  for (uint32_t user : {7u, 8u, 9u}) {
    if (user != 7) directory.addUser({user, "user" + std::to_string(user), "pw"});
    // User 7 and its token come from SetUp; the others are added here and connect with their own
    // openID.
    const backend::ImToken token = user == 7 ? token_ : directory.issueToken(user, 100018);
    readers[user] = std::make_shared<Client>();
    streams.push_back(connect(backend_->imServer().port(), readers[user], true, token.accessToken, token.openID));
    ASSERT_TRUE(readers[user]->waitFor("auth"));
  }
  auto sender = std::make_shared<Client>();
  auto channel = connect(backend_->messageStoreServer().port(), sender, true, token_.accessToken);
  ASSERT_TRUE(sender->waitFor("auth"));
  // The sender belongs to class 8101 but is not named for discussion 9901; the store takes both
  // messages.
  for (uint32_t group : {8101u, 9901u}) {
    wire::saveMessageReq save;
    save.set_dwgroupid(group);
    save.set_cgrouptype(1);
    save.set_dwfromappid(2001);
    save.set_dwtoappid(2001);
    save.set_cneedpushmessage(1);
    save.set_cneedsend2myself(0);
    save.set_dwmessagetype(1001);
    save.set_ddwid64(group);
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SaveMessage));
    packet->setDataModel(std::make_shared<wire::saveMessageReq>(save));
    channel->sendPacket(packet);
  }
  ASSERT_TRUE(sender->waitFor("recv:5001", 2));
  // Both of the expected pushes are awaited for user 8 and the one for user 9 before anything is
  // compared, so the sets below are not read too early.
  ASSERT_TRUE(readers[8]->waitFor("recv:2002", 2));
  ASSERT_TRUE(readers[9]->waitFor("recv:2002", 1));
  auto pushedGroups = [&](uint32_t user) {
    std::set<uint32_t> groups;
    for (const auto& p : readers[user]->packets())
      if (auto push = p->dataModelAs<wire::pushMessageReq>()) groups.insert(push->dwgroupid());
    return groups;
  };
  EXPECT_EQ(pushedGroups(8), (std::set<uint32_t>{8101, 9901}));
  EXPECT_EQ(pushedGroups(9), (std::set<uint32_t>{9901}));
  EXPECT_TRUE(pushedGroups(7).empty()) << "never back to the sender";

  auto offlineGroups = [&](uint32_t user) {
    std::set<uint32_t> groups;
    // The arguments ask for group messages, unread ones, at most ten. A live push does not mark a
    // message as read, so it is still waiting here.
    for (const auto& m : directory.offlineMessages(user, true, false, 10).messages) groups.insert(m.groupId);
    return groups;
  };
  EXPECT_EQ(offlineGroups(8), (std::set<uint32_t>{8101, 9901}));
  EXPECT_EQ(offlineGroups(9), (std::set<uint32_t>{9901}));
  EXPECT_TRUE(offlineGroups(7).empty());
  // The two saves went over one connection in order, so the last message stored is the one to
  // 9901.
  const std::string toDiscussion = directory.messages().back().messageID;
  EXPECT_TRUE(directory.isAddressedTo(toDiscussion, 9));
  EXPECT_FALSE(directory.isAddressedTo(toDiscussion, 7));
}

TEST(ImDirectoryTest, TokensBelongToTheirClient) {
  backend::ImDirectory directory;
  directory.addUser({1, "a", "p"});
  const auto token = directory.issueToken(1, 5);
  // The same three values must fit together: the next two lines change first the client id and
  // then the openID, and each time no user is found.
  EXPECT_EQ(directory.checkSession(5, token.openID, token.accessToken), 1u);
  EXPECT_FALSE(directory.checkSession(6, token.openID, token.accessToken).has_value());
  EXPECT_FALSE(directory.checkSession(5, "other", token.accessToken).has_value());
  EXPECT_EQ(directory.tokenByRefreshToken(token.refreshToken)->userId, 1u);
  EXPECT_EQ(directory.userNamed("a")->userId, 1u);

  backend::ImStoredMessage message;
  message.senderUserId = 1;
  const std::string id = directory.saveMessage(message);
  // The callback works on the stored message itself, as the next line shows, and the result tells
  // whether the id was found.
  EXPECT_TRUE(directory.updateMessage(id, [](backend::ImStoredMessage& m) { m.read = true; }));
  EXPECT_TRUE(directory.messages().at(0).read);
  EXPECT_FALSE(directory.updateMessage("none", [](backend::ImStoredMessage&) {}));
}

// A login names the user by account name or, as the automatic login after a
// restart does, by the decimal user id; anything else names nobody.
TEST(ImDirectoryTest, ALoginNamesTheUserByAccountOrByUserId) {
  backend::ImDirectory directory;
  directory.addUser({10002, "parent", "p"});
  directory.addUser({77, "10002x", "q"});
  directory.addUser({5, "12", "r"});  // an account name that reads as a number
  // An account name wins over an id. A number has to be written exactly as the id: no leading
  // zero, sign, space or exponent. 4294967373 is 2^32 + 77 and 18446744073709551693 is 2^64 + 77;
  // cut to 32 bits both would wrongly name user 77.
  const struct {
    const char* account;
    std::optional<uint32_t> user;
  } cases[] = {
      {"parent", 10002}, {"10002", 10002}, {"12", 5},        {"77", 77},
      {"010002", {}},    {"-10002", {}},   {"10002 ", {}},   {"", {}},
      {"4294967373", {}}, {"99999", {}},   {"1e4", {}},      {"18446744073709551693", {}},
  };
  for (const auto& c : cases) {
    const auto found = directory.userForLogin(c.account);
    // Comparing optional ids covers both mistakes at once: finding nobody where a user is due, and
    // finding a user where nobody is.
    EXPECT_EQ(found ? std::optional<uint32_t>(found->userId) : std::nullopt, c.user) << '"' << c.account << '"';
  }
}

// A stand-in that serves phones kept from an earlier run numbers its messages
// apart from the earlier run's.
TEST(ImDirectoryTest, StoredMessagesTakeTheDirectorysIdPrefix) {
  backend::ImDirectory directory;
  EXPECT_EQ(directory.saveMessage({}), "msg-1");
  directory.setMessageIdPrefix("run-7-");
  // The counter goes on after the prefix changes, so this is 2 and not 1; a message that brings
  // its own id keeps it without a prefix.
  EXPECT_EQ(directory.saveMessage({}), "run-7-2");
  backend::ImStoredMessage named;
  named.messageID = "kept";
  EXPECT_EQ(directory.saveMessage(named), "kept");
}

TEST(ImDirectoryTest, OfflinePagesFollowAddressingReadStateAndStoreOrder) {
  backend::ImDirectory directory;
  // Stores a message and returns its id. User 1 is the reader throughout; a, b and c are personal
  // messages for that user, g1 and g2 messages to group 9.
  auto save = [&](uint32_t sender, std::vector<uint32_t> acceptors, uint32_t groupId) {
    backend::ImStoredMessage m;
    m.senderUserId = sender;
    m.acceptors = std::move(acceptors);
    m.groupId = groupId;
    return directory.saveMessage(std::move(m));
  };
  const std::string a = save(2, {1}, 0);
  save(1, {1, 2}, 0);  // the reader's own: never offline for it
  const std::string b = save(3, {1, 1}, 0);  // listed twice, fetched once
  save(2, {3}, 0);     // someone else's
  const std::string c = save(2, {4, 1}, 0);
  const std::string g1 = save(2, {}, 9);
  save(1, {}, 9);      // the reader's own group message
  save(2, {}, 10);     // a group the reader is not in
  const std::string g2 = save(3, {}, 9);
  // The reader joins after the messages were stored and still gets them, so membership counts at
  // the time of the query.
  directory.joinGroup(1, 9);

  auto ids = [](const backend::ImDirectory::OfflinePage& page) {
    std::vector<std::string> out;
    for (const auto& m : page.messages) out.push_back(m.messageID);
    return out;
  };
  struct Case {
    bool group;
    bool includeRead;
    uint32_t maxCount;
    std::vector<std::string> page;
    // `waiting` is the number of messages that match, not the length of the page: with a maximum
    // of 2, three unread messages give the page {a, b} and 3 waiting.
    uint32_t waiting;
  };
  auto check = [&](const std::vector<Case>& cases, const char* when) {
    for (const Case& k : cases) {
      const auto page = directory.offlineMessages(1, k.group, k.includeRead, k.maxCount);
      EXPECT_EQ(ids(page), k.page) << when << " group " << k.group << " read " << k.includeRead;
      EXPECT_EQ(page.waiting, k.waiting) << when << " group " << k.group << " read " << k.includeRead;
    }
  };
  check({{false, false, 2, {a, b}, 3}, {false, false, 10, {a, b, c}, 3}, {true, false, 10, {g1, g2}, 2}},
        "all unread");

  for (const auto& id : {a, g1})
    ASSERT_TRUE(directory.updateMessage(id, [](backend::ImStoredMessage& m) { m.read = true; }));
  // Leaving read messages out gives {b, c} with 2 waiting; with them included, a is back at the
  // front and 3 are waiting, since the maximum cuts the page after the filter.
  check({{false, false, 2, {b, c}, 2}, {false, true, 2, {a, b}, 3}, {true, false, 10, {g2}, 1},
         {true, true, 10, {g1, g2}, 2}},
        "after reading a and g1");

  ASSERT_TRUE(directory.updateMessage(a, [](backend::ImStoredMessage& m) { m.read = false; }));
  // Once unread again, a returns to its old place: the order is that of storing, not of the last
  // change.
  check({{false, false, 10, {a, b, c}, 3}}, "a unread again");
  EXPECT_EQ(directory.offlineMessages(7, false, true, 10).waiting, 0u);
  EXPECT_EQ(directory.offlineMessages(7, true, false, 10).waiting, 0u) << "in no group: no group message";
  // Group 10 holds a single message, from user 2, so joining it raises the count from 0 to 1 while
  // those of group 9 stay out.
  directory.joinGroup(7, 10);
  EXPECT_EQ(directory.offlineMessages(7, true, false, 10).waiting, 1u) << "only its group's";
}

}  // namespace
