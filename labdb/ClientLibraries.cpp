/*
 * Asks the loaded libraries themselves for their versions and returns them as text.
 */
#include "ClientLibraries.h"

#include <libpq-fe.h>
#include <openssl/crypto.h>

QString LibpqVersion()
{
    // Since PostgreSQL 10: major * 10000 + minor.
    const int version = PQlibVersion();
    // 170002 gives 17.2.
    return QString("%1.%2").arg(version / 10000).arg(version % 10000);
}

QString OpenSslVersion()
{
    return QString::fromUtf8(OpenSSL_version(OPENSSL_VERSION));
}
