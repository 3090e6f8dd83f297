// Switch, slider, segmented control, page control and date picker: a user's
// change sends ValueChanged, a change from code does not, values stay in range.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/SegmentedControl.h"
#include "platform/ui/views/Slider.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// Counts ValueChanged events. The action captures this object's address, so it must not be copied
// or moved, and the control must not send after it is gone.
struct ValueChanges {
  int count = 0;
  explicit ValueChanges(Control& control) {
    control.addTarget(this, [this](Control&) { ++count; }, ControlEventValueChanged);
  }
};

TEST(Switch, FlipsOnAUserTapOnly) {
  auto window = Window::create();
  // The size asked for is ignored and only the origin is kept.
  auto toggle = Switch::create(RectMake(10, 10, 200, 200));
  window->addSubview(toggle);
  EXPECT_EQ(toggle->frame(), RectMake(10, 10, 51, 31)) << "the platform's fixed size";
  ValueChanges changes(*toggle);

  // Set from code, so the count stays at 0 even with animation requested.
  toggle->setOn(true, true);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes.count, 0);

  // Both user routes count: the direct tap turns the switch off, the simulated touch turns it on
  // again, two changes in total.
  EXPECT_TRUE(toggle->tap());
  EXPECT_FALSE(toggle->isOn());
  TouchSimulator::forView(toggle).tapView(toggle);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes.count, 2);

  toggle->setEnabled(false);
  EXPECT_FALSE(toggle->tap());
  EXPECT_TRUE(toggle->isOn());
}

TEST(Slider, KeepsItsValueInRangeAndFollowsTheFinger) {
  auto window = Window::create();
  // The track is 23 shorter than the slider, 200 points long, so a touch at x means (x - 11.5) /
  // 200 * 10 in the range set below.
  auto slider = Slider::create(RectMake(0, 100, 223, 23));  // track: x 11.5 .. 211.5
  window->addSubview(slider);
  slider->setMinimumValue(0);
  slider->setMaximumValue(10);
  ValueChanges changes(*slider);

  slider->setValue(42);
  EXPECT_EQ(slider->value(), 10);
  slider->setValue(-1);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(changes.count, 0);

  // Stands for a user's drag, so unlike setValue it sends the event.
  EXPECT_TRUE(slider->slideTo(2.5));
  EXPECT_EQ(slider->value(), 2.5);
  EXPECT_EQ(changes.count, 1);

  TouchSimulator fingers(window);
  // (61.5 - 11.5) / 200 * 10 = 2.5 is the value already held, so no event is due.
  fingers.touchDown({61.5, 111});   // a quarter along the track
  EXPECT_DOUBLE_EQ(slider->value(), 2.5);
  fingers.moveTo({111.5, 111});     // half way
  // The finger has left the slider but still drives it, and the value stops at the maximum.
  // Lifting adds no event of its own in continuous mode.
  fingers.moveTo({400, 111});       // beyond the end
  fingers.touchesUp();
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(changes.count, 3) << "half way and the end; the touch-down changed nothing";

  // The value may follow the finger, but the single event waits until the finger lifts.
  slider->setContinuous(false);
  fingers.touchDown({11.5, 111});
  fingers.moveTo({61.5, 111});
  EXPECT_EQ(changes.count, 3) << "not continuous: nothing while dragging";
  fingers.touchesUp();
  EXPECT_EQ(changes.count, 4);
  EXPECT_DOUBLE_EQ(slider->value(), 2.5);
}

TEST(SegmentedControl, SelectsOnATapOfAnEnabledSegment) {
  auto segments = SegmentedControl::create({"全部", "好友", "班级"});
  // Three segments share 300 points, 100 each, which is what the touch at x = 50 relies on to
  // reach segment 0.
  segments->setFrame(RectMake(0, 0, 300, 29));
  ValueChanges changes(*segments);
  EXPECT_EQ(segments->numberOfSegments(), 3u);
  EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);

  segments->setSelectedSegmentIndex(0);
  EXPECT_EQ(changes.count, 0);
  EXPECT_TRUE(segments->tapSegment(2));
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);
  EXPECT_EQ(changes.count, 1);

  // The arguments are the flag and then the index, so this disables the middle segment alone. An
  // index past the end, such as 7, is refused in the same way.
  segments->setEnabled(false, 1);
  EXPECT_FALSE(segments->tapSegment(1));
  EXPECT_FALSE(segments->tapSegment(7));
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);

  auto window = Window::create();
  window->addSubview(segments);
  TouchSimulator(window).tap({50, 10});
  EXPECT_EQ(segments->selectedSegmentIndex(), 0) << "a touch selects the segment under it";
  EXPECT_EQ(changes.count, 2);

  // The selection belongs to the segment, not to the index: "全部" moves from 0 to 1 and stays
  // selected. Removing that segment leaves nothing selected.
  segments->insertSegmentWithTitle("新", 0, false);
  EXPECT_EQ(segments->selectedSegmentIndex(), 1) << "the selection moves with its segment";
  EXPECT_EQ(segments->titleForSegmentAtIndex(1), "全部");
  segments->removeSegmentAtIndex(1, false);
  EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);

  // A fixed width is taken off first and the remaining 200 is shared by the two other segments.
  segments->setWidth(100, 0);
  EXPECT_EQ(segments->rectForSegmentAtIndex(0), RectMake(0, 0, 100, 29));
  EXPECT_EQ(segments->rectForSegmentAtIndex(1), RectMake(100, 0, 100, 29));
}

TEST(PageControl, StepsOnePageTowardsTheTappedSide) {
  auto dots = PageControl::create(RectMake(0, 0, 200, 36));
  dots->setNumberOfPages(3);
  ValueChanges changes(*dots);

  struct Step {
    Point at;
    long page;
    int changes;
  };
  // The middle is at x = 100, so 150 steps forward and 20 steps back. A tap at either end is still
  // accepted but changes no page and sends no event.
  const std::vector<Step> steps = {
      {{150, 18}, 1, 1}, {{150, 18}, 2, 2}, {{150, 18}, 2, 2} /* already last */,
      {{20, 18}, 1, 3},  {{20, 18}, 0, 4},  {{20, 18}, 0, 4} /* already first */,
  };
  for (const auto& s : steps) {
    EXPECT_TRUE(dots->tapAtPoint(s.at));
    EXPECT_EQ(dots->currentPage(), s.page);
    EXPECT_EQ(changes.count, s.changes);
  }
  // Page 9 of 3 becomes the last index, 2. Cutting the number of pages has to pull the current
  // page back as well.
  dots->setCurrentPage(9);
  EXPECT_EQ(dots->currentPage(), 2);
  dots->setNumberOfPages(1);
  EXPECT_EQ(dots->currentPage(), 0);
  // Three dots of 7 with two gaps of 9 make 39.
  EXPECT_EQ(dots->sizeForNumberOfPages(3), (Size{3 * 7 + 2 * 9, 36}));
}

TEST(DatePicker, KeepsTheDateWithinItsLimits) {
  auto picker = DatePicker::create();
  ValueChanges changes(*picker);
  picker->setMinimumDate(rt::Date(1000));
  picker->setMaximumDate(rt::Date(5000));
  // Setting from code is clamped to the limits like a user's choice, but without an event.
  picker->setDate(rt::Date(100));
  EXPECT_EQ(picker->date(), rt::Date(1000));
  EXPECT_EQ(changes.count, 0);

  picker->setMinuteInterval(7);  // not a divisor of 60: ignored
  EXPECT_EQ(picker->minuteInterval(), 1);
  picker->setMinuteInterval(15);
  picker->setDatePickerMode(DatePickerMode::Time);
  // A quarter hour is 900 s, so 2000 goes down to 2 * 900 = 1800.
  EXPECT_TRUE(picker->selectDate(rt::Date(2000)));
  EXPECT_EQ(picker->date(), rt::Date(1800)) << "whole quarter hours";
  // The limit has the last word over the interval: 5000 is not a multiple of 900 and is still the
  // result.
  EXPECT_TRUE(picker->selectDate(rt::Date(99999)));
  EXPECT_EQ(picker->date(), rt::Date(5000));
  EXPECT_EQ(changes.count, 2);
  EXPECT_EQ(picker->bounds().size.height, DatePicker::kHeight);
}

}  // namespace
}  // namespace ui
