#pragma once

// How the lines are driven, as the user asked on the command line (--rs485,
// --net-latency): one object for the process, set by the start-up options
// before the first port opens and taken by every port as it opens. Safe to
// read from any thread (the search and provisioning open ports side by side).
struct LineSettings
{
    // Local ports: the kernel's RS-485 mode, the driver raising RTS while
    // sending, instead of our raising it around each request.
    bool kernelRs485 = false;
    // Network ports: added to every read time-out, for links slower than a
    // local network. Never negative.
    int netLatencyMs = 0;

    // What the ports opened from now on take.
    static LineSettings Current();
    static void Set(const LineSettings& settings);
};
