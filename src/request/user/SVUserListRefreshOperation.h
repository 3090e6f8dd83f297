#pragma once

// SVUserListRefreshOperation: what the request layer sees of one refresh of
// the relation lists (the relation area's SVChainDataController), and
// SVChainDataControllerDelegate, how such a refresh reports back. The
// relation area sits above this layer, so it installs the maker of its
// refreshes here (registerRelationsClasses); without a maker none can be made.
//
// A refresh is made, driven and reports on the main queue; its delegate is
// held weakly. The maker slot is process-wide and thread-safe; a reset
// (rt::Singletons) empties it. Failures are values: no maker gives nothing.

#include <filesystem>
#include <functional>
#include <memory>

#include <mutex>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/core/UntilExit.h"

class SVUserListRefreshOperation;

class SVChainDataControllerDelegate {
 public:
  virtual ~SVChainDataControllerDelegate() = default;

  // The lists arrived.
  virtual void refreshUserListOperationRefreshSucceed(const std::shared_ptr<SVUserListRefreshOperation>& operation) {
    (void)operation;
  }
  // The refresh failed: a transport failure, a reply the server marks as
  // failed (non-zero "ret" or "errcode"), or nobody signed in.
  virtual void refreshUserListOperationRefreshFailue(const std::shared_ptr<SVUserListRefreshOperation>& operation,
                                                     const rt::Status& error) {
    (void)operation, (void)error;
  }
  // The refresh was stopped; told once per stopRequest that stopped it.
  virtual void refreshUserListOperationStopFinish(const std::shared_ptr<SVUserListRefreshOperation>& operation) {
    (void)operation;
  }
};

class SVUserListRefreshOperation {
 public:
  using Maker = std::function<std::shared_ptr<SVUserListRefreshOperation>()>;

  virtual ~SVUserListRefreshOperation() = default;

  virtual void setDelegate(std::weak_ptr<SVChainDataControllerDelegate> delegate) = 0;
  // Gives the refresh a new relation store whose files go to `directory`.
  virtual void setListDBWithDirectory(const std::filesystem::path& directory) = 0;
  virtual void startRequest() = 0;
  // Cancels what is running and reports refreshUserListOperationStopFinish.
  virtual void stopRequest() = 0;

  // Installs (or, with an empty function, removes) the maker of refreshes.
  static void installMaker(Maker maker);
  // A new refresh from the installed maker; nothing without one.
  static std::shared_ptr<SVUserListRefreshOperation> make();

 private:
  struct MakerSlot {
    std::mutex mutex;
    Maker maker;
  };
  static MakerSlot& slot() {
    return rt::untilExit<MakerSlot>();
  }
};

inline void SVUserListRefreshOperation::installMaker(Maker maker) {
  {
    std::lock_guard<std::mutex> guard(slot().mutex);
    slot().maker = std::move(maker);
  }
  rt::Singletons::registerReset([] {
    std::lock_guard<std::mutex> guard(slot().mutex);
    slot().maker = nullptr;
  });
}

inline std::shared_ptr<SVUserListRefreshOperation> SVUserListRefreshOperation::make() {
  Maker maker;
  {
    std::lock_guard<std::mutex> guard(slot().mutex);
    maker = slot().maker;
  }
  return maker ? maker() : nullptr;
}
