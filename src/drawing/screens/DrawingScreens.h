#pragma once

// Registers the drawing area's screens by class name: the drawing screen
// ("SVGraffitiViewController", GraffitiScreenInputs) and the camera
// ("CameraViewController", CameraScreenInputs), which other areas open
// through ui::makeScreen. Called once by the application shell, and by tests.

void installDrawingScreens();
