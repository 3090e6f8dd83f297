/*
 * Registers the handlers that answer login, token refresh, server list, presence, push-setting and
 * offline-message requests. A handler here typically decodes its request, fills an acknowledgement
 * and replies through the same ImRequest. Users, tokens and messages are reached through
 * references into the backend, so the backend must outlive its servers' handlers. Presence and the
 * record of served pages exist only in shared_ptrs that the handlers capture. The offline query
 * and the status change depend on each other: the first records each page it serves, the second
 * looks pages up to expand a batch acknowledgement.
 */
#include "tools/backend/im/ImServices.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "im/core/tcp/Arc4Util.h"
#include "platform/runtime/dispatch/Clock.h"
#include "proto/ApnsServer.pb.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/MessageStore.pb.h"
#include "proto/Tcpconn.pb.h"
#include "proto/WireValues.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/MessageDelivery.h"

namespace backend {
namespace {

using wire::CommandId;

// Login applies the same call to the received password; here it covers the addresses in the server
// list.
std::string encipher(const std::string& text) { return Arc4Util::encodeArc4_data(text, 0); }

// Login and refresh both end in directory.issueToken(); they differ in how the user is proved, by
// name and password or by an earlier refresh token.
void installLogin(ImBackend& backend) {
  ImDirectory& directory = backend.directory();
  backend.loginServer().on(CommandId::Login, [&directory](ImRequest& r) {
    auto req = r.decode<wire::loginReq>();
    // A body that does not decode gets no acknowledgement: the connection is closed instead.
    if (!req.ok()) return r.closeConnection();
    wire::loginAck ack;
    // An empty result must be handled before user->password is read. The password comparison is
    // made on the output of encodeArc4_data, so the directory has to hold passwords in that form.
    auto user = directory.userForLogin(req->strusername());
    if (!user) {
      ack.set_dwresult(wire::value(wire::LoginResult::UnknownUser));
    } else if (Arc4Util::encodeArc4_data(req->bytespassword(), 0) != user->password) {
      ack.set_dwresult(wire::value(wire::LoginResult::WrongPassword));
    } else {
      // Reached only when both checks have passed, so a refused login creates no token and its
      // acknowledgement carries the result alone.
      const ImToken token = directory.issueToken(user->userId, req->dwclientid());
      ack.set_dwresult(0);
      ack.set_straccesstoken(token.accessToken);
      ack.set_dwexpiresin(token.expiresIn);
      ack.set_strrefreshtoken(token.refreshToken);
      ack.set_stropenid(token.openID);
      ack.set_strtokentype(token.tokenType);
    }
    r.reply(CommandId::LoginAck, ack);
  });
  backend.loginServer().on(CommandId::RefreshToken, [&directory](ImRequest& r) {
    auto req = r.decode<wire::refreshTokenReq>();
    if (!req.ok()) return r.closeConnection();
    wire::refreshTokenAck ack;
    auto old = directory.tokenByRefreshToken(req->strrefreshtoken());
    ack.set_dwresult(old ? 0 : 1);
    if (old) {
      // The new token keeps the user and client of the one found. Unlike login, the reply carries
      // only the access and refresh tokens, without expiry, open id or type.
      const ImToken token = directory.issueToken(old->userId, old->clientID);
      ack.set_straccesstoken(token.accessToken);
      ack.set_strrefreshtoken(token.refreshToken);
    }
    r.reply(CommandId::RefreshTokenAck, ack);
  });
  ImFrameServer& im = backend.imServer();
  ImFrameServer& store = backend.messageStoreServer();
  // Hosts and ports are read on each request, not at installation, so a port settled later is
  // still the one sent.
  backend.serverListServer().on(CommandId::ServerList, [&im, &store](ImRequest& r) {
    wire::getServerListAck ack;
    ack.set_dwresult(0);
    // Host and port are joined before enciphering: host "h" with port 7000 is sent as the
    // enciphered text "h:7000".
    ack.set_bytestcpconserver(encipher(im.advertisedHost() + ":" + std::to_string(im.advertisedPort())));
    ack.set_bytesmessagestoretcpserver(
        encipher(store.advertisedHost() + ":" + std::to_string(store.advertisedPort())));
    // Keeps the host:port shape, with the store's host and a fixed port of 0.
    ack.set_bytesmessagestorehttpserver(encipher(store.advertisedHost() + ":0"));
    r.reply(CommandId::ServerListAck, ack);
  });
}

void installUserStatus(ImBackend& backend) {
  struct Presence {
    std::mutex mutex;  // guards status
    // User id to the last status reported. Nothing erases an entry, so a status lasts until the
    // same user reports another.
    std::map<uint32_t, uint32_t> status;
  };
  // Both status handlers hold this pointer, which keeps the map alive as long as either is
  // registered.
  auto presence = std::make_shared<Presence>();
  ImFrameServer& im = backend.imServer();
  im.on(CommandId::ChangeStatus, [presence](ImRequest& r) {
    auto req = r.decode<wire::changeStatusReq>();
    if (!req.ok()) return r.closeConnection();
    {
      std::lock_guard lock(presence->mutex);
      // The key is the session's user, so a request can change only its own user's status.
      presence->status[r.session().userId] = req->newstatus().cstatus();
    }
    wire::changeStatusAck ack;
    ack.set_dwresult(0);
    ack.set_ddwid64(req->ddwid64());
    r.reply(CommandId::ChangeStatusAck, ack);
  });
  im.on(CommandId::QueryStatus, [presence](ImRequest& r) {
    auto req = r.decode<wire::queryStatusReq>();
    if (!req.ok()) return r.closeConnection();
    wire::queryStatusAck ack;
    ack.set_dwresult(0);
    // Held to the end of the handler, so all the infos come from one state of the map.
    std::lock_guard lock(presence->mutex);
    for (uint32_t user : req->dwrelationuserid()) {
      auto* info = ack.add_infos();
      info->set_dwuserid(user);
      // Presence records no terminal, so each user is reported as on an iPhone, even one with no
      // status.
      info->set_ctermtype(wire::value(wire::TerminalType::iPhone));
      auto it = presence->status.find(user);
      // A user who never reported gets 0. With 7 stored as 10, a query for 7 and 8 answers 10 and
      // 0, in the order asked.
      info->set_cstatus(it == presence->status.end() ? 0 : it->second);
    }
    r.reply(CommandId::QueryStatusAck, ack);
  });
  im.on(CommandId::ReportDeviceToken, [](ImRequest& r) {
    auto req = r.decode<wire::AppleUserReportDeviceTokenReq>();
    wire::AppleUserReportDeviceTokenAck ack;
    // A failed decode is answered with result 1 and the connection stays open. req may be read
    // only when ok(), hence the check before ddwid64().
    ack.set_dwresult(req.ok() ? 0 : 1);
    ack.set_ddwid64(req.ok() ? req->ddwid64() : 0);
    r.reply(CommandId::ReportDeviceTokenAck, ack);
  });
  im.on(CommandId::ApnsMsgSelf, [](ImRequest& r) {
    auto req = r.decode<wire::ApnsMsgSelfReq>();
    wire::ApnsMsgSelfAck ack;
    ack.set_cresult(req.ok() ? 0 : 1);
    ack.set_number(req.ok() ? req->number() : 0);
    r.reply(CommandId::ApnsMsgSelfAck, ack);
  });
  // The body is not decoded; the answer is the same for each request.
  im.on(CommandId::SelectMsgSelf, [](ImRequest& r) {
    wire::SelectMsgSelfAck ack;
    ack.set_cresult(0);
    ack.set_status(1);
    r.reply(CommandId::SelectMsgSelfAck, ack);
  });
  im.on(CommandId::ApnsMsgNoReader, [](ImRequest&) {});
}

// Counted per user and kind, not overall. When a 33rd page is recorded the first is dropped, and a
// late acknowledgement of it then marks only the ids it names.
constexpr size_t kServedPagesKept = 32;

void installMessageStore(ImBackend& backend) {
  // The pages served to each (user, group), newest last: a batch
  // acknowledgement names its page by the page's first and last ids, and one
  // sent again after a cut may come once a later page has been served.
  struct Pages {
    std::mutex mutex;  // guards served
    // The bool is true for group messages, so the two kinds never match each other's pages. A
    // recorded page is never empty, which named() needs for front() and back().
    std::map<std::pair<uint32_t, bool>, std::deque<std::vector<std::string>>> served;
    // The ids of the newest page whose first and last are those named (in
    // either order, or one id for both); none such: only the ids named.
    std::vector<std::string> named(uint32_t user, bool group, const std::vector<std::string>& ids) {
      // The mutex is not recursive: a caller must not hold it already.
      std::lock_guard lock(mutex);
      if (ids.empty() || ids.size() > 2) return ids;
      // Sorting both ends makes the order of the two ids irrelevant. The comparison is by text, so
      // "10" sorts before "9"; this does no harm, because the page's ends are sorted the same way
      // below.
      const auto& low = std::min(ids.front(), ids.back());
      const auto& high = std::max(ids.front(), ids.back());
      const auto& pages = served[{user, group}];
      // Runs from the newest page back. For a page a, b, c, the ids c and a give low a and high c,
      // which match, and all three ids are returned.
      for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        const auto [first, last] = std::minmax(page->front(), page->back());
        if (first == low && last == high) return *page;
      }
      return ids;
    }
  };
  auto pages = std::make_shared<Pages>();
  ImDirectory& directory = backend.directory();
  ImFrameServer& store = backend.messageStoreServer();

  // One body serves both the private and the group command; the flag selects the messages, the
  // page record and the acknowledgement's command.
  auto query = [&directory, &store, pages](ImRequest& r, bool group) {
    auto req = r.decode<wire::getMessageReq>();
    if (!req.ok()) return r.closeConnection();
    const uint32_t user = r.session().userId;
    wire::getMessageAck ack;
    ack.set_dwresult(0);
    ack.set_ddwid64(req->ddwid64());
    ImDirectory::OfflinePage page =
        directory.offlineMessages(user, group, req->cneedreadedmsg() != 0, req->dwmaxcount());
    const OfflineStall stall = store.faults().offlineStall;
    // Under a stall the client is told that at least one message is waiting, even if none is.
    // kEmptyPages also drops the messages, before ids are collected, so no page is recorded.
    if (stall != OfflineStall::kNone) page.waiting = std::max<uint32_t>(page.waiting, 1);
    if (stall == OfflineStall::kEmptyPages) page.messages.clear();
    std::vector<std::string> ids;
    ids.reserve(page.messages.size());
    for (const auto& m : page.messages) {
      ids.push_back(m.messageID);
      auto* c = ack.add_messages();
      c->set_strmessageid(m.messageID);
      c->set_dwgroupid(m.groupId);
      c->set_cgrouptype(m.groupType);
      c->set_dwfromappid(m.fromAppId);
      c->set_dwtoappid(m.toAppId);
      c->set_dwmessagetype(m.messageType);
      c->set_bytemsgcontent(m.content);
      c->set_cmessageversion(m.messageVersion);
      c->set_dwsenderuserid(m.senderUserId);
      c->set_dwsendertermtype(m.senderTermType);
      c->set_createtime(m.createTime);
      for (uint32_t a : m.acceptors) c->add_dwacceptors(a);
    }
    // The count is what the directory reports as waiting, not the number of messages in this
    // reply.
    ack.set_dwmessagecount(page.waiting);
    // Recorded before the reply goes out, so the client's acknowledgement cannot arrive ahead of
    // its page. Empty pages are left out to keep the rule named() relies on.
    if (!ids.empty()) {
      std::lock_guard lock(pages->mutex);
      auto& served = pages->served[{user, group}];
      served.push_back(std::move(ids));
      if (served.size() > kServedPagesKept) served.pop_front();
    }
    r.reply(group ? CommandId::GetGroupMessageAck : CommandId::GetMessageAck, ack);
  };
  store.on(CommandId::GetMessage, [query](ImRequest& r) { query(r, false); });
  store.on(CommandId::GetGroupMessage, [query](ImRequest& r) { query(r, true); });

  auto status = [&directory, &store, pages](ImRequest& r, bool group) {
    auto req = r.decode<wire::changeMessageStatusReq>();
    if (!req.ok()) return r.closeConnection();
    std::vector<std::string> ids(req->strmessageid().begin(), req->strmessageid().end());
    // Only a request with the batch tag is expanded to a page; the ids of others are used as they
    // came.
    if (req->ddwid64() == wire::value(wire::RequestTag::OfflineBatchAck)) ids = pages->named(r.session().userId, group, ids);
    // During a stall nothing is marked, yet the reply below still reports success, so the same
    // messages stay unread.
    if (store.faults().offlineStall == OfflineStall::kNone) {
      // A user marks read only what was addressed to them.
      const uint32_t user = r.session().userId;
      for (const auto& id : ids) {
        directory.markRead(id, user);
      }
    }
    wire::changeMessageStatusAck ack;
    ack.set_dwresult(0);
    ack.set_ddwid64(req->ddwid64());
    r.reply(group ? CommandId::ChangeGroupMessageStatusAck : CommandId::ChangeMessageStatusAck, ack);
  };
  store.on(CommandId::ChangeMessageStatus, [status](ImRequest& r) { status(r, false); });
  store.on(CommandId::ChangeGroupMessageStatus, [status](ImRequest& r) { status(r, true); });
}

}  // namespace

// installMessageSave adds the save command to the same message store server that
// installMessageStore uses.
void installImServices(ImBackend& backend) {
  installLogin(backend);
  installUserStatus(backend);
  installMessageStore(backend);
  installMessageSave(backend);
}

}  // namespace backend
