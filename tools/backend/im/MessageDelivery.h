#pragma once

// backend::installMessageSave: the message store's save (5000 -> 5001) and
// its delivery. A user may save only the message types users send (chat 1001,
// campus notice 1008, mobile broadcast 1009); any other type is answered with
// kStoreResultRefusedType and neither stored nor pushed. Every save is stored anew with a new id and the store's time
// (the store knows nothing of retries). A message that
// asks to be pushed (cneedpushmessage 1) goes at once to every acceptor other
// than the sender who is signed in on the IM server, as a server push (2002)
// carrying the stored message and its id; it stays unread in the store until
// the receiver acknowledges it. Group messages carry no acceptors and are
// delivered through the offline query only.
//
// Installed by installImServices(); thread-safe (handlers run on the store's
// I/O thread, the push goes out on the IM server's).

#include "proto/Msgpush.pb.h"
#include "tools/backend/im/ImDirectory.h"
#include "tools/backend/im/ImFrameServer.h"

namespace backend {

class ImBackend;

void installMessageSave(ImBackend& backend);
// The handler installMessageSave() registers, for tests that wrap it.
ImFrameServer::Handler messageSaveHandler(ImBackend& backend);

// The server push of a stored message.
wire::pushMessageReq pushOf(const ImStoredMessage& message);

}  // namespace backend
