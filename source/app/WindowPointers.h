#pragma once

class SnapWindow;

// The show windows the main window's buttons own; null while a window is closed.
// Each becomes its own class's pointer when that window is built.
extern SnapWindow* libraryWindow;
extern SnapWindow* devicesWindow;
extern SnapWindow* programmerWindow;
extern SnapWindow* cuelistWindow;
extern SnapWindow* showControlWindow;
extern SnapWindow* monitorWindow;
extern SnapWindow* patchWindow;
