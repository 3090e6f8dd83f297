/*
 * Maps the dictionary keys of a message-board entry to its fields, in one table built on first use
 * and shared.
 */
#include "foundation/model/me/SVModelMessage.h"

const std::vector<FieldKey<SVModelMessage>>& SVModelMessage::keyTable() {
  static const std::vector<FieldKey<SVModelMessage>> keys{
      {"userName", &SVModelMessage::userName}, {"content", &SVModelMessage::content},
      {"userId", &SVModelMessage::userId},     {"publishTime", &SVModelMessage::publishTime},
      {"avatar", &SVModelMessage::avatar},
  };
  return keys;
}
