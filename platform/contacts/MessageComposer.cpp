/*
 * Keeps a process-wide list of the composers on show and a flag that says whether texting is
 * possible. present puts a composer on the list, which then shares its ownership, and finish takes
 * it off and runs its callback.
 */
#include "platform/contacts/MessageComposer.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/core/UntilExit.h"

namespace contacts {
namespace {

struct ComposerRegistry {
  std::atomic<bool> canSend{true};
  std::vector<std::shared_ptr<MessageComposer>> shown;  // main thread only
};

ComposerRegistry& composerRegistry() { return rt::untilExit<ComposerRegistry>(); }

}  // namespace

bool MessageComposer::canSendText() { return composerRegistry().canSend.load(); }

void MessageComposer::setCanSendText(bool can) { composerRegistry().canSend.store(can); }

std::vector<std::shared_ptr<MessageComposer>> MessageComposer::presented() { return composerRegistry().shown; }

void MessageComposer::reset() {
  composerRegistry().shown.clear();
  composerRegistry().canSend.store(true);
}

void MessageComposer::present() {
  if (presented_) return;
  presented_ = true;
  composerRegistry().shown.push_back(shared_from_this());
}

void MessageComposer::finish(MessageComposeResult result) {
  if (!presented_) return;
  presented_ = false;
  // The list may hold the last reference, so this one keeps the composer alive through the erase
  // and the callback.
  auto keep = shared_from_this();
  auto& shown = composerRegistry().shown;
  shown.erase(std::remove(shown.begin(), shown.end(), keep), shown.end());
  // Emptied before the call, so a callback that sets a new onFinish keeps it.
  auto callback = std::move(onFinish);
  onFinish = nullptr;
  if (callback) callback(*this, result);
}

}  // namespace contacts
