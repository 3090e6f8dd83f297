#pragma once

// Points the client of this process at the hosts of a run configuration: the
// HTTP API and its sibling hosts, the IM server list, login and file entry,
// and the public-account host. Called once, before the client launches.

#include "tools/run/RunConfig.h"

namespace run {

void configureClientHosts(const RunConfig& config);

}  // namespace run
