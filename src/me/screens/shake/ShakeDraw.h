#pragma once

// ShakeDraw: who "shakes at the same time": people drawn at random from the
// signed-in user's relation store. With classes, the members of one class
// chosen at random; else with groups, the members of one group; else every
// stored relation member. With n candidates: m = r mod n, capped at 10 and at
// least 1; k = r mod m, at least 1; k draws without replacement, in draw
// order, the signed-in user left out. So 0 to 9 people, never more than the
// candidates allow. r is a uniform 32-bit value of the random source, which
// tests seed. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SVFriendModel;
class SVFriendModels;
class SVModelClassInfos;
class SVModelGroupInfos;

class ShakeDraw {
 public:
  using Random = std::function<std::uint32_t()>;
  using People = std::vector<std::shared_ptr<SVFriendModel>>;
  // Where the candidates come from: the classes, the groups, the members of
  // a list (a class, type 4; a group, type 1) and every stored member.
  struct Source {
    std::function<std::shared_ptr<SVModelClassInfos>()> classes;
    std::function<std::shared_ptr<SVModelGroupInfos>()> groups;
    std::function<std::shared_ptr<SVFriendModels>(const std::string& listId, int type)> members;
    std::function<std::shared_ptr<SVFriendModels>()> everyone;
  };
  // The signed-in user's relation store.
  static Source relationStore();

  // The system's generator, or a repeatable one from a seed.
  static Random systemRandom();
  static Random seeded(std::uint32_t seed);

  // The candidates the store offers, as described above.
  static People candidates(const Source& source, const Random& random);
  // The people drawn from the candidates.
  static People drawFrom(People candidates, const std::string& selfId, const Random& random);
};
