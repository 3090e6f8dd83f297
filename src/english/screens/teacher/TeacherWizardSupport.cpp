/*
 * Helpers for a sliding title and a one-button alert, with no state of their own beyond the views
 * they are given or make.
 */
#include "english/screens/teacher/TeacherWizardSupport.h"

#include <cmath>

void teacherStartMarquee(const std::shared_ptr<ui::Label>& label) {
  if (!label) return;
  // Puts the label back in its resting place first, so the frame read below isn't a shifted one.
  label->setTransform(ui::AffineTransform());
  const double width = std::ceil(label->sizeThatFits(ui::Size(10000, label->frame().size.height)).width);
  // A text 260 wide in a label of 200 overflows by 60: the label is widened to 260 and slides 60
  // to the left and back. A text that fits leaves the label at rest.
  const double overflow = width - label->frame().size.width;
  if (overflow <= 0) return;
  ui::Rect frame = label->frame();
  frame.size.width = width;
  label->setFrame(frame);
  ui::View::animateWithDuration(3, 0,
                                ui::ViewAnimationOptionRepeat | ui::ViewAnimationOptionAutoreverse |
                                    ui::ViewAnimationOptionCurveLinear,
                                [label, overflow] { label->setTransform(ui::AffineTransform::makeTranslation(-overflow, 0)); });
}

std::shared_ptr<ui::AlertView> teacherAlert(const std::string& message, const std::string& button,
                                            const std::shared_ptr<ui::AlertViewDelegate>& delegate, long tag) {
  auto alert = ui::AlertView::create("提示", message, delegate, button);
  alert->setTag(tag);
  alert->show();
  return alert;
}
