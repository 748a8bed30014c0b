#pragma once

#include <QString>
#include <atomic>

class TLabAddress;

// "Sprawdź połączenie": connects as a station does (creating the tables of a new
// database) and says in a sentence for the operator that it works, with the server's
// version, the schema's and the connection's encryption, or why it does not.
struct TLabConnectionTest {
    QString Text;
    bool Good = false;
};

TLabConnectionTest TestLabConnection(const TLabAddress& address, const std::atomic<bool>& cancelled);
