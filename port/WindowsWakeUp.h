#pragma once

// What ends a reader's wait from another thread at once: a manual-reset event, which a
// wait on the port watches beside the line.

class TWakeUp {
public:
    TWakeUp();
    ~TWakeUp();
    TWakeUp(const TWakeUp&) = delete;
    TWakeUp& operator=(const TWakeUp&) = delete;

    // From any thread; wake-ups that come before the waiter looks count as one.
    void Signal() const;
    // By the waiter, once woken, so that the next wait sleeps again.
    void Clear() const;
    // The event's handle, for TWindowsPort::WaitReadable; null when none could be made
    // (then nothing wakes a wait early).
    void* Native() const { return FEvent; }

private:
    void* const FEvent;
};
