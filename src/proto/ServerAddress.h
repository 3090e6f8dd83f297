#pragma once

// ServerAddress: a host and port named by the entry host's replies. The server
// list (getServerListAck) carries each address as the text "host:port"; a
// service entry (serverinfo) carries a comma-separated list of them, of which
// only the first counts. Both travel run through the IM cipher and are read
// back as ISO Latin-1 text; deciphering is the caller's, passed in as a
// function.
//
// A value type; the static operations are thread-safe. An address that does
// not read gives no value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "proto/ServiceEnter.pb.h"

namespace wire {

struct ServerAddress {
  std::string host;
  uint16_t port = 0;

  // Deciphers bytes of an address field (same length in and out).
  using Decipher = std::function<std::string(std::string_view)>;

  // ISO Latin-1 bytes as UTF-8 text.
  static std::string latin1Text(std::string_view bytes);

  // A server-list address: the text must split at ":" into exactly two parts,
  // the host and the port (the decimal number at the start of the second part,
  // kept to 16 bits).
  static std::optional<ServerAddress> fromServerListText(std::string_view text);

  // The first address of a service entry's comma-separated list, read the same
  // way.
  static std::optional<ServerAddress> fromServiceListText(std::string_view text);

  // The address of the entry whose strkey equals `key` exactly; when several
  // such entries give an address, the last one wins.
  static std::optional<ServerAddress> findService(const ServiceEnterAck& ack, std::string_view key,
                                                  const Decipher& decipher);

  bool operator==(const ServerAddress&) const = default;
};

}  // namespace wire
