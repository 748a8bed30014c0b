#pragma once

// What ends a reader's wait from another thread at once: an eventfd, which a wait on the
// port watches beside the line.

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
    // For TPosixPort::WaitReadable; -1 when no descriptor could be made (then nothing
    // wakes a wait early).
    int Native() const { return FFd; }

private:
    const int FFd;
};
