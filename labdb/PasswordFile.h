#pragma once

#include <QString>

// Where libpq looks for the station's password, as an operator writes it: "~/.pgpass"
// on Linux, "%APPDATA%\postgresql\pgpass.conf" on Windows.
QString PasswordFile();
// The file and how a line of it is written, for a sentence that tells where a password
// goes: "~/.pgpass (wiersz serwer:port:baza:użytkownik:hasło, plik z prawami 0600)".
QString PasswordFileHow();
