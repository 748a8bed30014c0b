#include "LabAddress.h"

#include <QRegularExpression>
#include <algorithm>
#include <QUrl>
#include <QUrlQuery>

#include "LabDbError.h"
#include "PasswordFile.h"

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

// QPSQL pastes the options into libpq's connection string as they are, each ";" made a
// space: a value is quoted there, so spaces, quotes and backslashes (a Windows path) stay
// part of it; a ";" would be cut in two, and a line break has no place in a path.
bool IsUsableValue(const QString& value)
{
    static const QRegularExpression unusable("[;\\x00-\\x1f\\x7f]");
    return !value.isEmpty() && !unusable.match(value).hasMatch();
}

// libpq's quoting of a value in a connection string.
QString Quoted(QString value)
{
    value.replace('\\', "\\\\");
    value.replace('\'', "\\'");
    return "'" + value + "'";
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
        Refuse(QString("adres zawiera hasło, a konsola nie przechowuje haseł. Usuń hasło z adresu i wpisz je do "
                       "pliku %1 albo podaj je w zmiennej środowiskowej PGPASSWORD")
                   .arg(PasswordFileHow()));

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
            Refuse(QString("adres zawiera hasło, a konsola nie przechowuje haseł. Usuń je z adresu i wpisz do pliku "
                           "%1 albo podaj w zmiennej środowiskowej PGPASSWORD")
                       .arg(PasswordFile()));
        if (name == "sslmode" && !SslModes.contains(value))
            Refuse(QString("nieznany tryb sslmode „%1”; możliwe: %2").arg(value, SslModes.join(", ")));
        if (name != "sslmode" && !SslFiles.contains(name))
            Refuse(QString("nieobsługiwany parametr adresu „%1”; można podać sslmode, %2")
                       .arg(name, SslFiles.join(", ")));
        if (!IsUsableValue(value))
            Refuse(QString("wartość parametru „%1” nie może być pusta ani zawierać średników i znaków sterujących")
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
    // Every character of a value that could end it is escaped; a path stays readable.
    QStringList query;
    for (const QString& option : Options)
        query << option.section('=', 0, 0) + "=" +
                     QString::fromLatin1(QUrl::toPercentEncoding(option.section('=', 1), "/:"));
    url.setQuery(query.join('&'), QUrl::StrictMode);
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
    QStringList options = FixedOptions;
    for (const QString& option : Options)
        options << option.section('=', 0, 0) + "=" + Quoted(option.section('=', 1));
    return options.join(';');
}

QString TLabAddress::Option(const QString& name) const
{
    for (const QString& option : Options)
        if (option.section('=', 0, 0) == name)
            return option.section('=', 1);
    return {};
}

void TLabAddress::SetOption(const QString& name, const QString& value)
{
    Options.erase(std::remove_if(Options.begin(), Options.end(),
                                 [&name](const QString& option) { return option.section('=', 0, 0) == name; }),
                  Options.end());
    if (!value.isEmpty())
        Options << name + "=" + value;
}

QString UnusableAddress(const TLabDbError& error)
{
    return "zły adres bazy: " + error.Reason();
}
