#pragma once

// The foundation's per-user stores and caches as a part of the signed-in
// user's session: the first component of every session the login road
// begins, so it ends last. Its end lets go of the user's databases (user
// store, relation, chat and other stores, notices: SVSqliteMgr), the model
// cache and the image cache with its name index, so that nothing of the user
// stays reachable after logout or a change of user.
//
// The stores themselves are process-wide and bind the user of the moment at
// each call; this component only marks the end. A singleton reset (between
// tests) skips the release: the stores are reset with the other singletons.

class UserSession;

class PerUserStores {
 public:
  explicit PerUserStores(UserSession& session);
  ~PerUserStores();
  PerUserStores(const PerUserStores&) = delete;
  PerUserStores& operator=(const PerUserStores&) = delete;

  // While one lives on this thread, an ending session releases nothing.
  class ReleaseSkipped {
   public:
    ReleaseSkipped();
    ~ReleaseSkipped();
    ReleaseSkipped(const ReleaseSkipped&) = delete;
    ReleaseSkipped& operator=(const ReleaseSkipped&) = delete;
  };
};
