#pragma once

// The camera screen's contract now lives with the other screen contracts.
#include "common/navigation/CameraScreenInputs.h"
