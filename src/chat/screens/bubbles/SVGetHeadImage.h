#pragma once

// SVGetHeadImage: the stored avatar of a message's sender, from the relation
// store by the conversation's kind: a friend (0), a group member (1, in the
// conversation model's "groupId"), a discussion member (2, "groupId"), a
// class member (4, "classId"), a service (6) or subscription (7) account.
// Nothing for other kinds, a sender that is not stored or one without an
// avatar. Stateless; reads
// the relation store, which is thread-safe.

#include <memory>
#include <optional>
#include <string>

namespace rt {
class Object;
}

class SVGetHeadImage {
 public:
  static std::optional<std::string> getHeadImageWithId(const std::string& senderId,
                                                       const std::shared_ptr<rt::Object>& model, int type);
};
