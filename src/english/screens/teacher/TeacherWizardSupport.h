#pragma once

// Small pieces the teacher's assigning screens share: the title marquee (a
// title wider than its label slides left by the overflow and back, 3 s each
// way, for as long as it is shown), the module's one-button alert titled
// "提示", and a whole-screen touch switch. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"

// Stops the label's slide; starts it again when the text is wider than the label.
void teacherStartMarquee(const std::shared_ptr<ui::Label>& label);

std::shared_ptr<ui::AlertView> teacherAlert(const std::string& message, const std::string& button,
                                            const std::shared_ptr<ui::AlertViewDelegate>& delegate = nullptr,
                                            long tag = 0);
