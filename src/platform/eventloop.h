#pragma once
// Keeping the window alive during long work: a yield to the message loop, and
// the hourglass. Code that can be entered again through a yield guards itself.

namespace platform {

// Lets pending events run once (DoEvents).
void yieldEvents();

// While one lives, yieldEvents does nothing. Work that would yield at every
// small step (each statement of a scan of thousands of files) lets the
// window's events run itself instead, at a pace of its own, with
// yieldEventsNow: its time goes to the work, and the window still answers.
class HeldYields {
public:
    HeldYields();
    ~HeldYields();
    HeldYields(const HeldYields &) = delete;
    HeldYields &operator=(const HeldYields &) = delete;
};

// Lets pending events run once, yields held or not.
void yieldEventsNow();

// Shows the hourglass for its lifetime; nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace platform
