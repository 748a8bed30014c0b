#pragma once

#include <QString>

#include "LabAddress.h"

// How a station's connection to the laboratory database is encrypted, as "Baza
// laboratorium…" offers it: TLS required (sslmode=verify-full, the server's certificate
// checked against a CA certificate, when one is given; else sslmode=require), no
// encryption (sslmode=disable), or, for an address kept from before that says something
// else or nothing, what it says, left as it is.
class TLabEncryption {
public:
    enum class TChoice { Required, None, AsWritten };

    // The choice an address makes.
    static TLabEncryption Of(const TLabAddress& address);
    // The address without any choice: sslmode and sslrootcert removed.
    static TLabAddress Stripped(TLabAddress address);
    // The address with this choice.
    TLabAddress AppliedTo(TLabAddress address) const;
    // For AsWritten: what the address says, for the operator ("sslmode=prefer").
    QString Written() const;

    TChoice Choice = TChoice::Required;
    // Required: the CA certificate that checks the server's, empty for none. AsWritten:
    // the sslrootcert written.
    QString CaFile;
    // AsWritten: the sslmode written, empty for none (libpq's default).
    QString Mode;
};
