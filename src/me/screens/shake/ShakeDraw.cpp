/*
 * Picks the people for one shake in two steps: candidates settles on a single pool, and drawFrom
 * takes a few from it at random and leaves out the user. The random numbers come from the function
 * passed in, so a seeded one makes a draw repeatable.
 */
#include "me/screens/shake/ShakeDraw.h"

#include <random>

#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"

namespace {

constexpr int kClassMembers = 4;
constexpr int kGroupMembers = 1;

std::string idText(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

// A null list gives no people, and entries that are not an SVFriendModel are skipped.
ShakeDraw::People peopleOf(const std::shared_ptr<SVFriendModels>& list) {
  ShakeDraw::People people;
  if (!list) return people;
  for (std::size_t i = 0; i < list->count(); ++i) {
    if (auto person = list->objectAtIndexAs<SVFriendModel>(i)) people.push_back(person);
  }
  return people;
}

}  // namespace

ShakeDraw::Random ShakeDraw::systemRandom() {
  return [] { return rt::randomUInt32(); };
}

ShakeDraw::Random ShakeDraw::seeded(std::uint32_t seed) {
  // Shared by copies of the returned function, which therefore continue one sequence instead of
  // each restarting it.
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return static_cast<std::uint32_t>((*engine)()); };
}

ShakeDraw::Source ShakeDraw::relationStore() {
  return {&relations::RelationReads::classes, &relations::RelationReads::groups,
          &relations::RelationReads::listMembers, &relations::RelationReads::allMembers};
}

// Classes come before groups, and groups before everyone. Once a class or group is chosen, its
// result stands even if empty.
ShakeDraw::People ShakeDraw::candidates(const Source& source, const Random& random) {
  if (auto classes = source.classes(); classes && classes->count() > 0) {
    auto chosen = classes->objectAtIndexAs<SVModelClassInfo>(random() % classes->count());
    return chosen ? peopleOf(source.members(idText(chosen->classId), kClassMembers)) : People{};
  }
  if (auto groups = source.groups(); groups && groups->count() > 0) {
    auto chosen = groups->objectAtIndexAs<SVModelGroupInfo>(random() % groups->count());
    return chosen ? peopleOf(source.members(idText(chosen->groupId), kGroupMembers)) : People{};
  }
  return peopleOf(source.everyone());
}

// With 25 candidates and random values 42 and 23, m is 17, capped to 10, and k is 3, so three
// picks are made. A lone candidate gives m = 1 and k = 1.
ShakeDraw::People ShakeDraw::drawFrom(People candidates, const std::string& selfId, const Random& random) {
  People drawn;
  if (candidates.empty()) return drawn;
  std::uint32_t m = random() % candidates.size();
  m = m > 10 ? 10 : (m == 0 ? 1 : m);
  std::uint32_t k = random() % m;
  if (k == 0) k = 1;
  for (std::uint32_t i = 0; i < k && !candidates.empty(); ++i) {
    const std::size_t at = random() % candidates.size();
    auto person = candidates[at];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    // The user's own entry still uses up a pick, so the result may be one short or empty.
    if (idText(person->userId) != selfId) drawn.push_back(person);
  }
  return drawn;
}
