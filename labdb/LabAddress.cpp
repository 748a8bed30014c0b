#include "LabAddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "LabDbError.h"

namespace {

const QString Example = "postgresql://użytkownik@serwer:5432/baza";

// A connection that cannot be made, or a network that goes silent, is known within
// seconds instead of the system's minutes. libpq's connection cannot be cut short from
// outside while it is made, so its timeout, libpq's least, is also the longest a console
// that closes waits for it; keepalives and the user timeout notice a peer that is gone
// within about 10 s.
const QStringList FixedOptions{"connect_timeout=2", "keepalives=1", "keepalives_idle=5",
                               "keepalives_interval=2", "keepalives_count=3", "tcp_user_timeout=10000",
                               "application_name=Velmora"};

const QStringList SslModes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
const QStringList SslFiles{"sslrootcert", "sslcert", "sslkey", "sslcrl"};

[[noreturn]] void Refuse(const QString& reason)
{
    throw TLabDbError(reason);
}

// QPSQL joins the options with spaces into libpq's connection string: a value with
// a space, a quote or a backslash could add options of its own.
bool IsPlainValue(const QString& value)
{
    static const QRegularExpression plain("^[^\\s'\"\\\\;]+$");
    return plain.match(value).hasMatch();
}

}  // namespace

QString TLabAddress::Masked(const QString& uri)
{
    // The user part ends at the last "@" before the host's path: a password may hold "@".
    static const QRegularExpression userPassword("^([^:/?#]+://[^:/?#@]*):[^/?#]*@");
    static const QRegularExpression passwordParameter("([?&]password=)[^&#]*",
                                                      QRegularExpression::CaseInsensitiveOption);
    QString masked = uri;
    masked.replace(userPassword, "\\1:****@");
    masked.replace(passwordParameter, "\\1****");
    return masked;
}

TLabAddress TLabAddress::Parse(const QString& uri)
{
    const QString text = uri.trimmed();
    if (text.isEmpty())
        Refuse("nie podano adresu bazy");
    // libpq's list of servers is no URL to QUrl.
    if (text.section("//", 1).section('/', 0, 0).contains(','))
        Refuse("adres może wskazywać tylko jeden serwer");
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "postgresql" && scheme != "postgres"))
        Refuse(QString("to nie jest adres bazy PostgreSQL; wzór: %1").arg(Example));
    if (!url.password().isEmpty() || url.userInfo().contains(':'))
        Refuse("adres zawiera hasło, a konsola nie przechowuje haseł. Usuń hasło z adresu i wpisz je do pliku "
               "~/.pgpass (wiersz serwer:port:baza:użytkownik:hasło, plik z prawami 0600) albo podaj je "
               "w zmiennej środowiskowej PGPASSWORD");

    TLabAddress address;
    address.Host = url.host();
    address.Port = url.port(DefaultPort);
    address.User = url.userName();
    address.Database = url.path();
    if (address.Database.startsWith('/'))
        address.Database.remove(0, 1);
    if (address.Database.isEmpty() || address.Database.contains('/'))
        Refuse(QString("adres nie wskazuje bazy (nazwa bazy po ukośniku na końcu); wzór: %1").arg(Example));
    if (url.hasFragment())
        Refuse(QString("adres ma niepotrzebną część po znaku #; wzór: %1").arg(Example));

    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (name == "password")
            Refuse("adres zawiera hasło, a konsola nie przechowuje haseł. Usuń je z adresu i wpisz do pliku "
                   "~/.pgpass albo podaj w zmiennej środowiskowej PGPASSWORD");
        if (name == "sslmode" && !SslModes.contains(value))
            Refuse(QString("nieznany tryb sslmode „%1”; możliwe: %2").arg(value, SslModes.join(", ")));
        if (name != "sslmode" && !SslFiles.contains(name))
            Refuse(QString("nieobsługiwany parametr adresu „%1”; można podać sslmode, %2")
                       .arg(name, SslFiles.join(", ")));
        if (!IsPlainValue(value))
            Refuse(QString("wartość parametru „%1” nie może zawierać spacji, cudzysłowów, ukośników wstecznych "
                           "ani średników")
                       .arg(name));
        address.Options << name + "=" + value;
    }
    return address;
}

QString TLabAddress::Uri() const
{
    QUrl url;
    url.setScheme("postgresql");
    url.setUserName(User);
    url.setHost(Host);
    if (!Host.isEmpty() || Port != DefaultPort)
        url.setPort(Port);
    url.setPath("/" + Database);
    QUrlQuery query;
    for (const QString& option : Options)
        query.addQueryItem(option.section('=', 0, 0), option.section('=', 1));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString TLabAddress::Described() const
{
    const QString user = User.isEmpty() ? QString() : User + "@";
    if (Host.isEmpty())
        return QString("%1/%2 (gniazdo lokalne)").arg(user, Database);
    return QString("%1%2:%3/%4").arg(user, Host).arg(Port).arg(Database);
}

QString TLabAddress::Target() const
{
    return QString("%1:%2/%3").arg(Host.toLower()).arg(Port).arg(Database);
}

QString TLabAddress::ConnectOptions() const
{
    return (FixedOptions + Options).join(';');
}

QString UnusableAddress(const TLabDbError& error)
{
    return "zły adres bazy: " + error.Reason();
}
