#pragma once

// Starts the program: one copy at a time, the About window, then the main
// window hidden when the user confirms. Returns the exit code.
int runTavrel(int argc, char *argv[]);
