#pragma once

// The one function of the windows module (libtavrel_windows.so), under a name
// the executable finds with dlsym: the windows run with the options the
// executable has read.
extern "C" {
struct TavrelWindowsOptions {
    bool autostart;      // "--autostart": a login start, straight into the tray
    const char *dataDir; // "--data-dir DIR" in the locale's encoding; empty when not given
};
using TavrelRunWindows = int (*)(int argc, char *argv[], const TavrelWindowsOptions *options);
inline constexpr char kTavrelRunWindowsName[] = "tavrelRunWindows";
}
