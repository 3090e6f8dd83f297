#pragma once

// ClassCircleTopicInputs: what an opener hands to a class-circle topic's page
// ("SVHTItemViewController"), made by its typed name (kScreen, through
// ui::makeScreen): the topic's name, with or without its "#" marks. Main
// thread only.

#include <string>

#include "platform/ui/controllers/ScreenName.h"

class ClassCircleTopicInputs {
 public:
  static inline const ui::ScreenName<ClassCircleTopicInputs> kScreen{"SVHTItemViewController"};
  virtual ~ClassCircleTopicInputs() = default;

  std::string topicName;
};
