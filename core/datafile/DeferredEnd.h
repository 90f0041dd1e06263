#pragma once

// While one of these lives, SIGTERM, SIGHUP and SIGINT that would end the
// process on the spot end it only once the last one is gone, so a write of the
// data file is never cut off by a logout, a closed terminal or Ctrl-C. A
// signal the program already handles (the window's orderly end) or ignores is
// left as it is. Any thread may hold one; they nest.
class DeferredEnd {
public:
    DeferredEnd();
    ~DeferredEnd();
    DeferredEnd(const DeferredEnd &) = delete;
    DeferredEnd &operator=(const DeferredEnd &) = delete;
};
