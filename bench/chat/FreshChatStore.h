// The chat benches' store: bound to a new user each time (a new, empty file),
// whose id the benches' current-user provider answers.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "chat/store/SVChatDB.h"

namespace bench {

inline std::string& chatUser() {
  static std::string user = "1";
  return user;
}

inline std::shared_ptr<SVChatDB> freshChatStore() {
  static int next = 1;
  chatUser() = std::to_string(++next);
  auto db = SVChatDB::shareChatDB();
  db->releaseUser();
  if (!db->createUser(chatUser())) std::abort();
  return db;
}

}  // namespace bench
