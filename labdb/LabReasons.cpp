/*
 * Turns database errors into Polish sentences that name the server, user or file concerned. A
 * failed connection is recognised by phrases in the error's text, a failed statement by its
 * SQLSTATE code. The first match wins, so narrow cases stand before broad ones, and an error that
 * matches none is passed on with its own text.
 */
#include "LabReasons.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QString>

#include "LabAddress.h"
#include "PasswordFile.h"

namespace {

QString Detail(const QSqlError& error)
{
    // The database's own words come first, the driver's only when there are none. Line breaks
    // become single spaces, so a phrase is found even where the message was wrapped.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text.simplified();
}

QString Quoted(const QString& name)
{
    return QString("„%1”").arg(name);
}

QString UserName(const TLabAddress& address)
{
    // Without a user in the address libpq takes the name of the system's user, so the sentence
    // says that instead of quoting an empty name.
    return address.User.isEmpty() ? QString("bieżący użytkownik systemu") : Quoted(address.User);
}

bool Says(const QString& text, const char* phrase)
{
    return text.contains(QLatin1String(phrase), Qt::CaseInsensitive);
}

// The first "…" of libpq's text after the phrase, e.g. the name in 'server certificate for "x"'.
QString QuotedAfter(const QString& text, const QString& phrase)
{
    // The phrase is escaped, so its characters match literally, and the capture ends at the next
    // quote. Without a match captured(1) is an empty string, which callers may test.
    const QRegularExpression quoted(QRegularExpression::escape(phrase) + " \"([^\"]*)\"",
                                    QRegularExpression::CaseInsensitiveOption);
    return quoted.match(text).captured(1);
}

// A connection refused for its encryption; empty when it was not that.
QString TlsFailure(const QString& text, const QString& server)
{
    if (Says(text, "server does not support SSL"))
        return QString("serwer %1 nie ma szyfrowania (TLS), a ustawienia stacji wymagają połączenia szyfrowanego: "
                       "administrator bazy włącza je na serwerze (ssl = on w postgresql.conf)")
            .arg(server);
    // For 'server certificate for "a" does not match host name "b"' the sentence names a, the name
    // in the certificate; when the text gives none, the bracket is left out.
    if (Says(text, "does not match host name")) {
        const QString named = QuotedAfter(text, "server certificate for");
        return QString("certyfikat serwera %1 wystawiono dla innej nazwy%2: w adresie bazy musi stać nazwa lub "
                       "adres IP z certyfikatu; to może też być inny komputer podszywający się pod serwer")
            .arg(server, named.isEmpty() ? QString() : QString(" (%1)").arg(Quoted(named)));
    }
    if (Says(text, "certificate verify failed"))
        return QString("certyfikat serwera %1 nie jest podpisany przez wybrany certyfikat CA albo stracił "
                       "ważność: sprawdź plik certyfikatu CA u administratora bazy")
            .arg(server);
    if (Says(text, "root certificate file") && Says(text, "does not exist"))
        return QString("nie ma pliku certyfikatu CA %1").arg(Quoted(QuotedAfter(text, "root certificate file")));
    if (Says(text, "could not read root certificate file"))
        return QString("nie można odczytać pliku certyfikatu CA %1")
            .arg(Quoted(QuotedAfter(text, "could not read root certificate file")));
    // Both phrases are needed: the pg_hba.conf one alone also comes with refusals that have
    // nothing to do with encryption, which ConnectionFailure answers later.
    if (Says(text, "no pg_hba.conf entry") && Says(text, "no encryption"))
        return QString("serwer %1 przyjmuje z tego komputera tylko połączenia szyfrowane (TLS), a wybrano "
                       "połączenie bez szyfrowania")
            .arg(server);
    return {};
}

}  // namespace

QString ConnectionFailure(const QSqlError& error, const TLabAddress& address)
{
    const QString text = Detail(error);
    const QString server = address.Host.isEmpty() ? QString("lokalny") : address.Host;
    // Asked first, since the broader pg_hba.conf and SSL tests below would also take some of these
    // texts and give a vaguer answer.
    if (const QString tls = TlsFailure(text, server); !tls.isEmpty())
        return tls;
    // Must precede the test for "authentication failed", which this phrase contains.
    if (Says(text, "password authentication failed"))
        return QString("serwer odrzucił hasło użytkownika %1: hasło w pliku %2 (lub w PGPASSWORD) jest błędne")
            .arg(UserName(address), PasswordFile());
    if (Says(text, "no password supplied") || Says(text, "password is required"))
        return QString("serwer wymaga hasła użytkownika %1, a nie ma go w pliku %2 ani w zmiennej PGPASSWORD")
            .arg(UserName(address), PasswordFile());
    if (Says(text, "database") && Says(text, "does not exist"))
        return QString("na serwerze %1 nie ma bazy %2").arg(server, Quoted(address.Database));
    if (Says(text, "role") && Says(text, "does not exist"))
        return QString("na serwerze %1 nie ma użytkownika %2").arg(server, UserName(address));
    // Stands before the general SSL test, as a pg_hba.conf refusal may itself mention SSL
    // encryption.
    if (Says(text, "no pg_hba.conf entry") || Says(text, "authentication failed"))
        return QString("serwer %1 nie wpuszcza użytkownika %2 z tego komputera (ustawienia pg_hba.conf)")
            .arg(server, UserName(address));
    if (Says(text, "could not translate host name"))
        return QString("nieznany serwer %1: nie ma komputera o tej nazwie").arg(Quoted(server));
    if (Says(text, "connection refused"))
        return QString("serwer %1 odrzucił połączenie na porcie %2").arg(server).arg(address.Port);
    if (Says(text, "timeout expired") || Says(text, "timed out"))
        return QString("serwer %1 nie odpowiada (upłynął czas oczekiwania)").arg(server);
    if (Says(text, "starting up") || Says(text, "shutting down") || Says(text, "in recovery mode"))
        return QString("serwer %1 właśnie się uruchamia lub zatrzymuje").arg(server);
    if (Says(text, "too many") || Says(text, "remaining connection slots"))
        return QString("serwer %1 ma już za dużo połączeń").arg(server);
    // What TlsFailure did not recognise but still concerns encryption; the original text is kept
    // as the only detail.
    if (Says(text, "ssl") || Says(text, "certificate"))
        return QString("nie udało się nawiązać szyfrowanego połączenia (SSL): %1").arg(text);
    return QString("nie można połączyć się z bazą: %1").arg(text.isEmpty() ? QString("nieznany błąd") : text);
}

QString SilentServer(const TLabAddress& address, std::chrono::milliseconds limit)
{
    const QString server = address.Host.isEmpty() ? QString("lokalny") : address.Host;
    // Whole seconds, rounded up: 1500 ms gives 2499 / 1000 = 2, and 3000 ms stays 3, so a limit
    // under a second is not shown as 0.
    return QString("serwer %1 przestał odpowiadać (brak odpowiedzi przez %2 s; połączenie zerwano)")
        .arg(server)
        .arg((limit.count() + 999) / 1000);
}

QString StatementFailure(const QSqlError& error, const TLabAddress& address)
{
    const QString code = error.nativeErrorCode();
    const QString text = Detail(error);
    if (code == "42501")
        return QString("użytkownik %1 nie ma uprawnień do tabel bazy %2 (%3)")
            .arg(UserName(address), Quoted(address.Database), text);
    if (code == "53100")
        return "na serwerze bazy zabrakło miejsca na dysku";
    if (code == "57014")
        return "serwer bazy nie wykonał polecenia w wyznaczonym czasie";
    // Class 08 is a connection exception and 57P covers a server shutting down, such as 57P01. An
    // error without a code is also taken as a lost connection. The cancelled statement, 57014,
    // does not begin with 57P and has its own answer above.
    if (code.startsWith("08") || code.startsWith("57P") || code.isEmpty())
        return QString("połączenie z serwerem bazy zostało przerwane (%1)").arg(text);
    return QString("błąd bazy danych: %1").arg(text);
}
