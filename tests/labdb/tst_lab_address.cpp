#include <QTest>

#include "LabAddress.h"
#include "LabDbError.h"
#include "LabEncryption.h"
#include "LabSettings.h"

// The address of the laboratory database as an operator types it: what reaches libpq,
// and what is refused, above all a password.
class TestLabAddress : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void connectOptions_data();
    void connectOptions();
    void encryption_data();
    void encryption();
    void masked_data();
    void masked();
    void station_data();
    void station();
};

void TestLabAddress::parse_data()
{
    QTest::addColumn<QString>("uri");
    // host|port|database|user|extra options, or the start of the reason it is refused.
    QTest::addColumn<QString>("parsed");
    QTest::addColumn<QString>("refused");

    QTest::newRow("everything") << "postgresql://velmora@serwer.lab:5433/wyniki" << "serwer.lab|5433|wyniki|velmora|"
                                << "";
    QTest::newRow("default port, short scheme, spaces")
        << "  postgres://ola@10.0.0.5/velmora \n" << "10.0.0.5|5432|velmora|ola|" << "";
    QTest::newRow("IPv6") << "postgresql://u@[::1]:6000/db" << "::1|6000|db|u|" << "";
    QTest::newRow("local socket, the system's user") << "postgresql:///velmora" << "|5432|velmora||" << "";
    QTest::newRow("escaped user") << "postgresql://jan%20kowalski@h/db" << "h|5432|db|jan kowalski|" << "";
    QTest::newRow("ssl") << "postgresql://u@h/db?sslmode=verify-full&sslrootcert=/etc/ssl/lab.pem"
                         << "h|5432|db|u|sslmode=verify-full;sslrootcert=/etc/ssl/lab.pem" << "";

    QTest::newRow("password") << "postgresql://u:tajne@h/db" << "" << "adres zawiera hasło";
    QTest::newRow("empty password") << "postgresql://u:@h/db" << "" << "adres zawiera hasło";
    QTest::newRow("password as a parameter") << "postgresql://u@h/db?password=tajne" << "" << "adres zawiera hasło";
    QTest::newRow("a Windows path with spaces")
        << "postgresql://u@h/db?sslrootcert=C:%5CUsers%5CJan%20Kowalski%5Cca.crt"
        << "h|5432|db|u|sslrootcert=C:\\Users\\Jan Kowalski\\ca.crt" << "";
    QTest::newRow("a value cut in two") << "postgresql://u@h/db?sslcert=a%3Bpassfile=/tmp/x" << ""
                                        << "wartość parametru „sslcert”";
    QTest::newRow("a line break in a value") << "postgresql://u@h/db?sslcert=a%0Ab" << ""
                                             << "wartość parametru „sslcert”";
    QTest::newRow("an empty value") << "postgresql://u@h/db?sslcrl=" << "" << "wartość parametru „sslcrl”";
    QTest::newRow("other parameters") << "postgresql://u@h/db?options=-c%20x=1" << ""
                                      << "nieobsługiwany parametr adresu „options”";
    QTest::newRow("unknown sslmode") << "postgresql://u@h/db?sslmode=always" << "" << "nieznany tryb sslmode";
    QTest::newRow("no database") << "postgresql://u@h:5432" << "" << "adres nie wskazuje bazy";
    QTest::newRow("a path, not a database") << "postgresql://u@h/a/b" << "" << "adres nie wskazuje bazy";
    QTest::newRow("two servers") << "postgresql://u@h1,h2/db" << "" << "adres może wskazywać tylko jeden serwer";
    QTest::newRow("another scheme") << "mysql://u@h/db" << "" << "to nie jest adres bazy PostgreSQL";
    QTest::newRow("a host name only") << "serwer.lab" << "" << "to nie jest adres bazy PostgreSQL";
    QTest::newRow("bad port") << "postgresql://u@h:99999/db" << "" << "to nie jest adres bazy PostgreSQL";
    QTest::newRow("nothing") << " " << "" << "nie podano adresu";
}

void TestLabAddress::parse()
{
    QFETCH(QString, uri);
    QFETCH(QString, parsed);
    QFETCH(QString, refused);
    try {
        const TLabAddress address = TLabAddress::Parse(uri);
        QVERIFY2(!parsed.isEmpty(), qPrintable("taken: " + address.Uri()));
        QCOMPARE(QString("%1|%2|%3|%4|%5")
                     .arg(address.Host)
                     .arg(address.Port)
                     .arg(address.Database, address.User, address.Options.join(';')),
                 parsed);
        // Written back, the address means the same.
        const TLabAddress again = TLabAddress::Parse(address.Uri());
        QCOMPARE(again.Target(), address.Target());
        QCOMPARE(again.ConnectOptions(), address.ConnectOptions());
        QCOMPARE(again.User, address.User);
        QVERIFY(address.ConnectOptions().startsWith("connect_timeout="));
    } catch (const TLabDbError& error) {
        QVERIFY2(parsed.isEmpty(), qPrintable(error.Reason()));
        QVERIFY2(error.Reason().startsWith(refused), qPrintable(error.Reason()));
    }
}

void TestLabAddress::connectOptions_data()
{
    QTest::addColumn<QString>("uri");
    // What libpq gets after the fixed options.
    QTest::addColumn<QString>("options");

    QTest::newRow("plain") << "postgresql://u@h/db?sslmode=verify-full&sslrootcert=/etc/ssl/lab.pem"
                           << "sslmode='verify-full';sslrootcert='/etc/ssl/lab.pem'";
    // Quoted, an option written inside a value stays part of the value.
    QTest::newRow("an option smuggled in a value") << "postgresql://u@h/db?sslcert=a%20passfile=/tmp/x"
                                                   << "sslcert='a passfile=/tmp/x'";
    QTest::newRow("quotes and backslashes") << "postgresql://u@h/db?sslrootcert=C:%5Cx%27y%5Cca.crt"
                                            << "sslrootcert='C:\\\\x\\'y\\\\ca.crt'";
}

// Values are quoted for libpq as its connection strings quote them.
void TestLabAddress::connectOptions()
{
    QFETCH(QString, uri);
    QFETCH(QString, options);
    const QString all = TLabAddress::Parse(uri).ConnectOptions();
    QVERIFY2(all.endsWith(";" + options), qPrintable(all));
    QCOMPARE(TLabAddress::Parse(TLabAddress::Parse(uri).Uri()).ConnectOptions(), all);
}

void TestLabAddress::encryption_data()
{
    QTest::addColumn<QString>("parameters");  // of the address kept
    QTest::addColumn<int>("choice");          // TLabEncryption::TChoice
    QTest::addColumn<QString>("ca");

    using TChoice = TLabEncryption::TChoice;
    QTest::newRow("none: kept as libpq takes it") << "" << int(TChoice::AsWritten) << "";
    QTest::newRow("require") << "?sslmode=require" << int(TChoice::Required) << "";
    QTest::newRow("verify-full with a CA") << "?sslmode=verify-full&sslrootcert=/ca.pem" << int(TChoice::Required)
                                           << "/ca.pem";
    QTest::newRow("disable") << "?sslmode=disable" << int(TChoice::None) << "";
    QTest::newRow("prefer") << "?sslmode=prefer" << int(TChoice::AsWritten) << "";
    QTest::newRow("verify-ca: not weakened, not made stricter")
        << "?sslmode=verify-ca&sslrootcert=/ca.pem" << int(TChoice::AsWritten) << "/ca.pem";
    QTest::newRow("verify-full with the default CA file") << "?sslmode=verify-full" << int(TChoice::AsWritten)
                                                          << "";
}

// What "Baza laboratorium…" makes of an address kept, and that saving the choice it
// shows writes the same address back.
void TestLabAddress::encryption()
{
    QFETCH(QString, parameters);
    QFETCH(int, choice);
    QFETCH(QString, ca);
    const TLabAddress kept = TLabAddress::Parse("postgresql://u@h/db" + parameters);
    const TLabEncryption encryption = TLabEncryption::Of(kept);
    QCOMPARE(int(encryption.Choice), choice);
    QCOMPARE(encryption.CaFile, ca);
    const TLabAddress stripped = TLabEncryption::Stripped(kept);
    QVERIFY(stripped.Option("sslmode").isEmpty() && stripped.Option("sslrootcert").isEmpty());
    QCOMPARE(encryption.AppliedTo(stripped).ConnectOptions(), kept.ConnectOptions());
}

void TestLabAddress::masked_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no password") << "postgresql://velmora@db:5432/velmora" << "postgresql://velmora@db:5432/velmora";
    QTest::newRow("password") << "postgresql://velmora:tajne@db/velmora" << "postgresql://velmora:****@db/velmora";
    QTest::newRow("password with @ and :") << "postgres://u:a@b:c@db:5432/v" << "postgres://u:****@db:5432/v";
    QTest::newRow("empty user") << "postgresql://:tajne@db/v" << "postgresql://:****@db/v";
    QTest::newRow("parameter") << "postgresql://u@db/v?sslmode=require&password=tajne&sslcert=/c"
                               << "postgresql://u@db/v?sslmode=require&password=****&sslcert=/c";
    QTest::newRow("parameter first, in capitals") << "postgresql:///v?PASSWORD=tajne" << "postgresql:///v?PASSWORD=****";
    QTest::newRow("port, no user") << "postgresql://db:5432/v" << "postgresql://db:5432/v";
}

void TestLabAddress::masked()
{
    QFETCH(QString, uri);
    QFETCH(QString, shown);
    QCOMPARE(TLabAddress::Masked(uri), shown);
}

void TestLabAddress::station_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("checked");  // empty when refused

    QTest::newRow("host name") << "lab-pc-03" << "lab-pc-03";
    QTest::newRow("Polish, trimmed") << "  Pracownia Łódź 2 " << "Pracownia Łódź 2";
    QTest::newRow("empty") << "   " << "";
    QTest::newRow("control character") << "lab\tpc" << "";
    QTest::newRow("longest") << QString(64, 'x') << QString(64, 'x');
    QTest::newRow("too long") << QString(65, 'x') << "";
}

void TestLabAddress::station()
{
    QFETCH(QString, name);
    QFETCH(QString, checked);
    try {
        QCOMPARE(TLabSettings::CheckedStation(name), checked);
    } catch (const TLabDbError& error) {
        QVERIFY2(checked.isEmpty(), qPrintable(error.Reason()));
        QVERIFY(error.Reason().startsWith("nazwa stacji"));
    }
}

QTEST_GUILESS_MAIN(TestLabAddress)
#include "tst_lab_address.moc"
