/*
 * Lets the relation store's queries name the model class of their rows and turn generic results
 * into typed ones. The constants go to select, update and similar calls, and the helpers take the
 * base-class rows that come back. listOf shares the row pointers instead of copying the rows, so a
 * change through the list reaches the same objects.
 */
#pragma once

// What the relation store's source files share: its row classes and the
// lists and rows its selects give. Private to src/relations/list.

#include <memory>
#include <optional>
#include <vector>

#include "foundation/model/SVModels.h"
#include "relations/list/SVListDB.h"

namespace listrows {

constexpr auto kListFriendClass = svMakeTableModel<SVFriendModel>;
constexpr auto kListGroupClass = svMakeTableModel<SVModelGroupInfo>;
constexpr auto kListClassClass = svMakeTableModel<SVModelClassInfo>;
constexpr auto kListDiscussClass = svMakeTableModel<SVModelDiscussInfo>;
constexpr auto kListMemberClass = svMakeTableModel<SVDiscussionMember>;
constexpr auto kListPublicClass = svMakeTableModel<SVModelPublic>;

template <typename List>
std::shared_ptr<List> listOf(const std::vector<std::shared_ptr<SVTableModel>>& models) {
  auto list = SVModel::make<List>();
  for (const auto& model : models) list->items().push_back(model);
  return list;
}

template <typename Model>
std::shared_ptr<Model> lastOf(const std::optional<std::vector<std::shared_ptr<SVTableModel>>>& models) {
  if (!models || models->empty()) return nullptr;
  // Null has three causes here: a failed select, no rows, or a last row that is not a Model.
  return std::dynamic_pointer_cast<Model>(models->back());
}

template <typename Model>
std::shared_ptr<Model> firstOf(const std::optional<std::vector<std::shared_ptr<SVTableModel>>>& models) {
  if (!models || models->empty()) return nullptr;
  return std::dynamic_pointer_cast<Model>(models->front());
}

inline bool listIsEmpty(const std::shared_ptr<SVModels>& list) { return !list || list->count() == 0; }

}  // namespace listrows
