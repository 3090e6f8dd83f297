#pragma once

// What a listener of the photo loader hears about one job, on the main
// thread. Every operation is optional. The notification's user info holds
// "request": {"url", "keyName", "fileName", "status", "responseStatusCode"} of
// the announced job, so a listener tells its own job from another's.

#include "platform/runtime/events/NotificationCenter.h"

class SVPhotoLoaderObserver {
 public:
  virtual ~SVPhotoLoaderObserver() = default;
  virtual void SVPhotoLoaderDidStart(const rt::Notification& /*notification*/) {}
  virtual void SVPhotoLoaderDidFailed(const rt::Notification& /*notification*/) {}
  virtual void SVPhotoLoaderDidFinished(const rt::Notification& /*notification*/) {}
};
