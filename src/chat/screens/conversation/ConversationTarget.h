#pragma once

// ConversationTarget: the one a conversation screen talks to, answered by
// conversation kind in one place: the record its opener handed (a user,
// group, discussion, class or public account; none for broadcasts, notices
// and no kind), the bar's title and right-button icons, how the
// conversation's data operation is pointed at it, and the chat details page
// its right button opens. A value made from the screen's inputs; main thread
// only (the details page reads the relation store).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/navigation/ConversationScreenInputs.h"
#include "common/navigation/InformationScreenInputs.h"

class SVChatDataOperation;

class ConversationTarget {
 public:
  struct Icons {
    const char* normal;
    const char* pressed;
  };
  struct DetailsPage {
    std::function<void(InformationScreenInputs&)> fill;
    std::string title;
  };

  explicit ConversationTarget(const ConversationScreenInputs& inputs);

  ConversationKind kind() const { return kind_; }
  // The record of the kind (null for kinds without one).
  const std::shared_ptr<ModelObject>& record() const { return record_; }
  // A field of the record as text ("" without it).
  std::string text(const char* key) const;
  // The bar's title: the record's name when usable, else its id; fixed words
  // for broadcasts and notices. None for a discussion (its name comes from
  // the store) and for no kind.
  std::optional<std::string> title() const;
  // The right button's icons; none for broadcasts, notices and no kind.
  std::optional<Icons> rightButtonIcons() const;
  // Hands the record and the outgoing message type to the data operation;
  // for no kind, type -1, so nothing is loaded.
  void configure(SVChatDataOperation& operation) const;
  // The chat details page (9 friend, 6 group, 7 discussion, 5 class, 8
  // account, with the members it lists); none for the other kinds.
  std::optional<DetailsPage> detailsPage() const;

 private:
  ConversationKind kind_;
  std::shared_ptr<ModelObject> record_;
};
