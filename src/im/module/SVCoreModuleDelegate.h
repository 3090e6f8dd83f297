#pragma once

// The listener protocol of every protocol module. Modules with more to say
// derive their own listener protocol from this one; a listener gets a module's
// calls only for the protocols it derives from, on the queue it registered with.

#include <memory>

#include "platform/runtime/core/Status.h"

class SVCoreModule;

class SVCoreModuleDelegate {
 public:
  virtual ~SVCoreModuleDelegate() = default;

  // The module's connection failed or could not be opened.
  virtual void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& module, const rt::Status& error) = 0;
};
