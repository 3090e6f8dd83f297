#pragma once

// The drawing area's start-up installation: registers the drawing board
// under "DrawingBoard" with rt::ClassRegistry, where the screens of other
// areas make it (through DrawingBoardInputs). Called once by the application
// shell, and by tests before they make a board by name.

void installDrawingBoard();
