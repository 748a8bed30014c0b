#pragma once

#include <QString>

// The versions of the client libraries the laboratory database's connections go
// through, as the program runs with them: "15.18", "OpenSSL 3.0.17 1 Jul 2025".
QString LibpqVersion();
QString OpenSslVersion();
