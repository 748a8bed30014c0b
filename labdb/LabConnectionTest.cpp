/*
 * Tries a full connection with a temporary TLabDatabase and turns the outcome into one sentence
 * and a flag. Statements that fail after Open, such as the version queries, end in the same catch.
 */
#include "LabConnectionTest.h"

#include "LabAddress.h"
#include "LabDatabase.h"
#include "LabDbError.h"

TLabConnectionTest TestLabConnection(const TLabAddress& address, const std::atomic<bool>& cancelled)
{
    try {
        TLabDatabase database(address);
        database.Open(cancelled);
        // Stays empty for a local socket, which reports neither TLS nor unencrypted traffic.
        QString encryption;
        if (!database.Tls().isEmpty())
            encryption = QString("; połączenie szyfrowane, %1").arg(database.Tls());
        else if (database.Unencrypted())
            encryption = "; bez szyfrowania";
        return {QString("Połączono z bazą %1 (PostgreSQL %2, schemat w wersji %3%4).")
                    .arg(address.Described(), database.ServerVersion())
                    .arg(database.SchemaVersion())
                    .arg(encryption),
                true};
    } catch (const TLabDbError& error) {
        return {QString("Nie można połączyć się z bazą %1: %2.").arg(address.Described(), error.Reason()), false};
    }
}
