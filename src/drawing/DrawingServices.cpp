/*
 * Binds two class names to factories, so that code asking the registry for a view by name needs
 * neither view's header.
 */
#include "drawing/DrawingServices.h"

#include "drawing/board/DrawingBoard.h"
#include "drawing/preview/TskPreviewView.h"
#include "platform/runtime/core/Object.h"

void installDrawingBoard() {
  rt::ClassRegistry::shared().registerClass(DrawingBoardInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::View::make<DrawingBoard>());
  });
  rt::ClassRegistry::shared().registerClass(DrawingReplayInputs::kClassName, [] {
    return std::static_pointer_cast<rt::Object>(ui::View::make<TskPreviewView>());
  });
}
