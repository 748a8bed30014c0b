#include "PasswordFile.h"

QString PasswordFile()
{
#ifdef Q_OS_WIN
    return "%APPDATA%\\postgresql\\pgpass.conf";
#else
    return "~/.pgpass";
#endif
}

QString PasswordFileHow()
{
#ifdef Q_OS_WIN
    // Windows has no file modes; the file sits in the operator's own profile.
    return PasswordFile() + " (wiersz serwer:port:baza:użytkownik:hasło)";
#else
    return PasswordFile() + " (wiersz serwer:port:baza:użytkownik:hasło, plik z prawami 0600)";
#endif
}
