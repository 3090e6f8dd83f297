#pragma once

// Registers the personal-space models by class name, so that the model cache
// can rebuild a cached room summary, blog list or album list. Idempotent.

namespace me {

void registerSpaceModels();

}  // namespace me
