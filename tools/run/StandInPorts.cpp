#include "tools/run/StandInPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace run {

namespace {

constexpr const char* kFile = "/ports.json";

// Every service's port by the name the file keeps it under.
template <typename Visit>
void eachPort(DemoBackend::Ports& ports, Visit visit) {
  auto& http = ports.http;
  auto& im = ports.im;
  visit("api", http.api);
  visit("graph", http.graph);
  visit("upload", http.upload);
  visit("images", http.images);
  visit("registration", http.registration);
  visit("resources", http.resources);
  visit("web", http.web);
  visit("imLogin", im.loginPort);
  visit("imServerList", im.serverListPort);
  visit("imFileEntry", im.fileEntryPort);
  visit("im", im.imPort);
  visit("imMessageStore", im.messageStorePort);
  visit("imFileEnter", im.fileEnterPort);
  visit("imFileServer", im.fileServerPort);
}

// Chosen ports begin here, above the well-known and registered services
// that a desktop tends to run.
constexpr std::uint32_t kChosenFrom = 10000;
constexpr std::uint32_t kBlock = 16;

// FNV-1a: the same folder gives the same block in every build.
std::uint32_t hashOf(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Free ports for every service, in the folder's block below the ephemeral
// range and after it; 0 for those not found there.
DemoBackend::Ports chosen(const std::string& folder) {
  DemoBackend::Ports ports;
  const std::uint32_t end = StandInPorts::ephemeralStart();
  if (end < kChosenFrom + 4 * kBlock) return ports;
  const std::uint32_t blocks = (end - kChosenFrom) / kBlock;
  std::uint32_t next = kChosenFrom + hashOf(folder) % blocks * kBlock;
  std::uint32_t tried = 0;
  eachPort(ports, [&](const char*, auto& port) {
    for (; tried < end - kChosenFrom; ++tried, ++next) {
      if (next >= end) next = kChosenFrom;
      if (!StandInPorts::isFree(static_cast<std::uint16_t>(next))) continue;
      port = static_cast<std::remove_reference_t<decltype(port)>>(next++);
      ++tried;
      return;
    }
  });
  return ports;
}

}  // namespace

std::uint16_t StandInPorts::ephemeralStart() {
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  long low = 0;
  if (!(in >> low) || low < 1024 || low > 65535) return 32768;
  return static_cast<std::uint16_t>(low);
}

bool StandInPorts::isFree(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto* at = reinterpret_cast<const sockaddr*>(&address);
  // Bound as the servers bind (both reuse options), so that the closing
  // connections an earlier stand-in left on the port do not count; a
  // program that holds it without them does.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  const bool bound = ::bind(fd, at, sizeof address) == 0;
  ::close(fd);
  if (!bound) return false;
  // A listener that shares its port (as those servers do) lets the bind
  // pass; it answers a connection, which on loopback a free port refuses
  // at once.
  fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered = ::connect(fd, at, sizeof address) == 0;
  ::close(fd);
  return !answered;
}

DemoBackend::Ports StandInPorts::wanted(const std::string& folder, std::vector<std::string>& notes) {
  DemoBackend::Ports ports;
  std::ifstream in(folder + kFile, std::ios::binary);
  if (!in) return chosen(folder);
  std::ostringstream text;
  text << in.rdbuf();
  const auto json = rt::parseJson(text.str());
  if (!json || !json->is_object()) return chosen(folder);
  eachPort(ports, [&](const char* name, auto& port) {
    const auto kept = json->value(name, rt::Json());
    if (!kept.is_number_integer()) return;
    const auto number = kept.get<std::int64_t>();
    if (number <= 0 || number > 65535) return;
    if (!isFree(static_cast<std::uint16_t>(number))) {
      notes.push_back("Port " + std::to_string(number) + " (the stand-in's " + name +
                      " service last time) is taken by another program: the service takes a new port, so what "
                      "phones kept on it (pictures, links) no longer opens.");
      return;
    }
    port = static_cast<std::remove_reference_t<decltype(port)>>(number);
  });
  return ports;
}

rt::Status StandInPorts::keep(const std::string& folder, const DemoBackend::Ports& bound) {
  DemoBackend::Ports ports = bound;
  rt::Json json = rt::Json::object();
  eachPort(ports, [&](const char* name, auto& port) { json[name] = static_cast<std::int64_t>(port); });
  const std::string file = folder + kFile;
  // Atomic, so a stand-in ended meanwhile leaves the old file whole.
  return rt::Files::writeAtomically(file, json.dump(2));
}

}  // namespace run
