#pragma once

// SVPlayDelegate: hears that an SVKESPlayComponent played its audio to the
// end, on the main queue.

class SVPlayDelegate {
 public:
  virtual ~SVPlayDelegate() = default;
  virtual void playComplete() {}
};
