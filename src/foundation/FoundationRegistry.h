#pragma once

// Registers the classes of this area that are re-created by class name (the
// models the model cache stores, boxed list values) with rt::ClassRegistry.
// Idempotent and thread-safe; called at start-up and by tests before the first
// lookup by name.
void registerFoundationClasses();
