#pragma once
// Keeping the window alive during long work: a yield to the message loop, and
// the hourglass. Code that can be entered again through a yield guards itself.

namespace platform {

// Lets pending events run once (DoEvents).
void yieldEvents();

// Shows the hourglass for its lifetime; nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace platform
