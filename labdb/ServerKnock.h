#pragma once

#include <QString>
#include <atomic>

// The platform's part of ProbeServer (PosixServerKnock.cpp, WindowsServerKnock.cpp): the
// name looked up and a TCP connection tried to each of its addresses in turn, each for
// at most timeoutMs, until one is made.
enum class TKnockOutcome { Connected, Cancelled, Unresolved, NameServerSilent, Refused, TimedOut, Unreachable, Failed };

struct TKnock {
    TKnockOutcome Outcome = TKnockOutcome::Failed;
    // The system's error number, for Failed.
    int Error = 0;
};

TKnock KnockOn(const QString& host, int port, int timeoutMs, const std::atomic<bool>& cancelled);
