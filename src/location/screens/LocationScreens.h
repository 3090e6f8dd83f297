#pragma once

// Registers the location area's screens under their typed names (once; a
// second call does nothing).
void registerLocationScreens();
