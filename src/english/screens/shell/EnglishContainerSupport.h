#pragma once

// What the module's two containers share: the answer to their repeated
// entry check, the guide they open, and moving a content screen sideways.
// Main thread only.

#include <memory>

#include "platform/ui/controllers/ViewController.h"

namespace english {
struct EntryResult;
}

// The guide (type 2) 1 s later for a school that has not opened the module;
// for a stored record of the other side's role the wrong-side alert (tag
// 111, delegate the container). Anything else, a failure too, changes nothing.
void englishHandleRepeatedCheck(const std::shared_ptr<ui::ViewController>& container,
                                const english::EntryResult& result, bool teacherSide);
// Opens the guide screen of the given type on the container's navigation stack.
void englishPushGuide(ui::ViewController& container, int type);
// Sets a view's x, keeping its y and size.
void englishPlaceX(ui::View& view, double x);
