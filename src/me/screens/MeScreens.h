#pragma once

#include "me/manager/MeManager.h"

// Installs the me area at start-up: the shell's hooks of the me manager (the
// logout's app event) and the me screens that other areas open by name (the
// QR card, the favourites, the shake page). Idempotent; main thread.
void registerMeScreens(me::MeShellHooks hooks = {});
