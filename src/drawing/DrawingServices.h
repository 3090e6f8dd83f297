#pragma once

// The drawing area's start-up installation: registers the drawing board
// under "DrawingBoard" and the replay view under "TskPreviewView" with
// rt::ClassRegistry, where the screens of other areas make them (through
// DrawingBoardInputs and DrawingReplayInputs). Called once by the application
// shell, and by tests before they make a board by name.

void installDrawingBoard();
