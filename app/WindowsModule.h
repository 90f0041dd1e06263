#pragma once

// The one function of the windows module (libtavrel_windows.so): runTavrel,
// under a name the executable finds with dlsym.
extern "C" {
using TavrelRunWindows = int (*)(int argc, char *argv[]);
inline constexpr char kTavrelRunWindowsName[] = "tavrelRunWindows";
}
