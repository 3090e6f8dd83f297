#pragma once

// backend::installImServices: the command handlers of the IM stand-in's
// services: the entry host's login (1000, 1002) and server list (9000, which
// names this backend's IM server and message store), the IM server's user
// status and push settings (2006, 2008, 2500, 2502, 2507; 2504 is taken
// silently), and the message store (save 5000, status change 5002/5008,
// offline query 5004/5006 in pages). Users, tokens and messages live in the
// backend's directory. ImBackend::start() installs them; a test may replace
// any handler with on().
//
// A status change tagged 10086 (an offline batch) names a page by its first
// and last ids and marks every message of the newest page served to that
// user under that kind with those ends, however many pages were served
// since (an acknowledgement sent again after a cut comes late); when no
// served page has those ends, only the ids named. Other status changes mark
// the ids they name.

#include <cstdint>

namespace backend {

class ImBackend;

void installImServices(ImBackend& backend);

// Answers of the message store the tests may check.
inline constexpr uint32_t kStoreResultOk = 0;
// A save of a message type only the servers send (forced logout 2, notices
// 1002, 1003, 1006, public-account messages 1004, 1005, ...).
inline constexpr uint32_t kStoreResultRefusedType = 3;

}  // namespace backend
