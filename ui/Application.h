#pragma once

// Starts the program: reads the command line (--help and --version need no
// display), chooses the data folder, keeps to one copy per data folder (a
// second start shows the running copy's main window), then the About window
// and the main window hidden when the user confirms; "--autostart" goes
// straight to the main window in the tray. Returns the exit code.
int runTavrel(int argc, char *argv[]);
