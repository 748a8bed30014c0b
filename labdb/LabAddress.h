#pragma once

#include <QString>
#include <QStringList>

// Where the laboratory database is: a PostgreSQL connection URI
// postgresql://user@host:port/database, optionally with ?sslmode=... and the paths of
// SSL certificates. The password is never part of it: libpq takes it from ~/.pgpass,
// PGPASSFILE or PGPASSWORD, so the console never keeps one.
class TLabDbError;

class TLabAddress {
public:
    static constexpr int DefaultPort = 5432;

    // Throws TLabDbError telling in Polish what is wrong with the text, and refuses an
    // address that holds a password.
    static TLabAddress Parse(const QString& uri);
    // The text with any password in it replaced by "****", in the user part and in a
    // password parameter: how an address given elsewhere (VELMORA_DATABASE, an edited
    // preferences file) may be shown.
    static QString Masked(const QString& uri);

    // The address as the operator would write it, without anything left out.
    QString Uri() const;
    // "user@host:port/database", for messages.
    QString Described() const;
    // The database the acknowledgements of forwarded runs belong to: a run is sent once
    // to every database it is given to, whoever the user is.
    QString Target() const;
    // libpq's options beside host, port, database and user, as QPSQL takes them
    // ("name=value;name=value").
    QString ConnectOptions() const;
    // The value of a parameter of the URI's query; empty when it has none.
    QString Option(const QString& name) const;
    // Sets the parameter, or removes it when the value is empty.
    void SetOption(const QString& name, const QString& value);

    // Empty for libpq's own local socket.
    QString Host;
    int Port = DefaultPort;
    QString Database;
    // Empty for the name of the operating system's user, as libpq does.
    QString User;
    // Pairs of libpq option names and values given in the query of the URI.
    QStringList Options;
};

// "zły adres bazy: …": what the station tells of its database when the address set for
// it does not parse.
QString UnusableAddress(const TLabDbError& error);
