#pragma once

#include <QString>

// What the command line asked of the windows.
struct WindowsStart {
    bool autostart = false; // "--autostart": straight to the main window in the tray
    QString dataDir;        // "--data-dir DIR"; empty when not given
};

// Runs the windows: chooses the data folder, keeps to one copy per data folder
// (a second start shows the running copy's main window), then the About window
// and the main window hidden when the user confirms; a login start goes
// straight to the main window in the tray. Returns the exit code.
int runTavrel(int argc, char *argv[], const WindowsStart &start);
