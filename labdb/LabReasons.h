#pragma once

#include <chrono>

class QSqlError;
class QString;
class TLabAddress;

// Why the laboratory database refused or failed, in Polish words an operator can act
// on. libpq's own message follows where the case is not one of those known.

// A connection that was not made.
QString ConnectionFailure(const QSqlError& error, const TLabAddress& address);
// A statement that failed on an open connection.
QString StatementFailure(const QSqlError& error, const TLabAddress& address);
// An open connection on which no answer came within the limit, and which was cut.
QString SilentServer(const TLabAddress& address, std::chrono::milliseconds limit);
