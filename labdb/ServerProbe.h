#pragma once

#include <QString>
#include <atomic>

// Knocks on host:port before libpq is asked to connect, so that an unknown host, a
// refused connection and a host that does not answer are told from the system's own
// error numbers, whatever language libpq speaks, and so that a wait can be cut short:
// the wait ends soon after cancelled becomes true. Returns when something accepts a
// TCP connection there; otherwise throws TLabDbError with the reason in Polish.
void ProbeServer(const QString& host, int port, int timeoutMs, const std::atomic<bool>& cancelled);
