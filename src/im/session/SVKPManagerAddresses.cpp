/*
 * Keeps two kinds of address: the server-list, message and file-transfer ones live in fields read
 * and written under mutex_, while the message-storage host and port go straight to the user
 * defaults and take no lock here. sharedInstance() makes the object on first use under a separate
 * static mutex and registers a reset that drops it. A caller still holding the old pointer keeps a
 * working object, but the next one made starts again from the default fields.
 */
#include "im/session/SVKPManagerAddresses.h"

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/storage/UserDefaults.h"

std::shared_ptr<SVKPManagerAddresses> SVKPManagerAddresses::sharedInstance() {
  static std::mutex mutex;
  static std::shared_ptr<SVKPManagerAddresses> instance;
  std::lock_guard lock(mutex);
  if (!instance) {
    instance = std::make_shared<SVKPManagerAddresses>();
    rt::Singletons::registerReset([] {
      // Declared before the lock so that it is destroyed after it: the old instance is released
      // once the mutex is free again, and the next sharedInstance() call makes a new one.
      std::shared_ptr<SVKPManagerAddresses> old;
      std::lock_guard relock(mutex);
      old.swap(instance);
    });
  }
  return instance;
}

std::string SVKPManagerAddresses::serverListHostName() const {
  std::lock_guard guard(mutex_);
  return serverListHostName_;
}

std::uint16_t SVKPManagerAddresses::serverListHostPort() const {
  std::lock_guard guard(mutex_);
  return serverListHostPort_;
}

void SVKPManagerAddresses::setServerListHost(std::string hostName, std::uint16_t port) {
  // Host and port change under one lock, so two setters at once can't leave the host of one with
  // the port of the other.
  std::lock_guard guard(mutex_);
  serverListHostName_ = std::move(hostName);
  serverListHostPort_ = port;
}

std::string SVKPManagerAddresses::messagehost() const {
  std::lock_guard guard(mutex_);
  return messagehost_;
}

void SVKPManagerAddresses::setMessagehost(std::string host) {
  std::lock_guard guard(mutex_);
  messagehost_ = std::move(host);
}

std::uint16_t SVKPManagerAddresses::messagePort() const {
  std::lock_guard guard(mutex_);
  return messagePort_;
}

void SVKPManagerAddresses::setMessagePort(std::uint16_t port) {
  std::lock_guard guard(mutex_);
  messagePort_ = port;
}

std::string SVKPManagerAddresses::messageStorageHost() const {
  return rt::UserDefaults::standard().stringForKey(kMessageStorageHostKey).value_or("");
}

void SVKPManagerAddresses::setMessageStorageHost(const std::string& host) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setString(kMessageStorageHostKey, host);
  defaults.synchronize();
}

std::uint16_t SVKPManagerAddresses::messageStoragePort() const {
  // The setter takes a 16-bit port, so the narrowing loses nothing of a value stored through it.
  return static_cast<std::uint16_t>(rt::UserDefaults::standard().integerForKey(kMessageStoragePortKey));
}

void SVKPManagerAddresses::setMessageStoragePort(std::uint16_t port) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setInteger(kMessageStoragePortKey, port);
  defaults.synchronize();
}

std::string SVKPManagerAddresses::fileTransferEnterServerHost() const {
  std::lock_guard guard(mutex_);
  return fileTransferEnterServerHost_;
}

std::uint16_t SVKPManagerAddresses::fileTransferEnterServerPort() const {
  std::lock_guard guard(mutex_);
  return fileTransferEnterServerPort_;
}

void SVKPManagerAddresses::setFileTransferEnterServer(std::string host, std::uint16_t port) {
  std::lock_guard guard(mutex_);
  fileTransferEnterServerHost_ = std::move(host);
  fileTransferEnterServerPort_ = port;
}
