/*
 * Counts jobs under way with an atomic that hold() raises and the token's deleter lowers.
 */
#include "common/photo/PendingPictures.h"

#include <atomic>

namespace {

std::atomic<std::size_t> pending{0};

}  // namespace

PendingPictures::Token PendingPictures::hold() {
  pending.fetch_add(1);
  // Even with a null pointer the deleter runs, once, when the last copy goes.
  return Token(nullptr, [](void*) { pending.fetch_sub(1); });
}

std::size_t PendingPictures::count() { return pending.load(); }
