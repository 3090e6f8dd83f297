#pragma once

// Fills the module session with a stand-in account, as the study desk or the
// module login does.

#include "english/session/SVKECSXYY.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

inline void enterModule(const backend::EnglishRoutes::Account& account) {
  auto session = SVKECSXYY::shareSingleton();
  session->userId = static_cast<int>(account.userId);
  session->userName = account.userName;
  session->passWord = account.password;
  session->schoolId = account.schoolId;
  session->role = account.role;
  session->access_token = account.accessToken;
  session->openid = account.openId;
}
