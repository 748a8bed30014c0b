#pragma once

// The throwaway PostgreSQL server that scripts/with-postgres starts around a test or a
// benchmark, as its environment describes it.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "TestSpawn.h"

namespace TestLabServer {

inline bool IsThere()
{
    return qEnvironmentVariableIsSet("VELMORA_TEST_PGPORT") && qEnvironmentVariableIsSet("PGPASSFILE");
}

inline QString Host()
{
    return qEnvironmentVariable("VELMORA_TEST_PGHOST");
}

inline int Port()
{
    return qEnvironmentVariableIntValue("VELMORA_TEST_PGPORT");
}

inline QString User()
{
    return qEnvironmentVariable("VELMORA_TEST_PGUSER");
}

inline QString Database()
{
    return qEnvironmentVariable("VELMORA_TEST_PGDATABASE");
}

// The certificate of the CA that signed the server's, and of one that did not.
inline QString Ca()
{
    return qEnvironmentVariable("VELMORA_TEST_PGCA");
}

inline QString OtherCa()
{
    return qEnvironmentVariable("VELMORA_TEST_PGOTHERCA");
}

// Another address of the server, one its certificate does not name.
inline QString OtherHost()
{
    return qEnvironmentVariable("VELMORA_TEST_PGOTHERHOST");
}

inline QString Uri()
{
    return QString("postgresql://%1@%2:%3/%4").arg(User(), Host()).arg(Port()).arg(Database());
}

// "stop", "start" or "start-without-tls"; true when it worked.
inline bool Control(const QString& command)
{
    return WaitFor(Spawn(qEnvironmentVariable("VELMORA_TEST_PGSERVER"), {command}), 60000) == 0;
}

// A connection of the test's own, beside the code under test.
inline QSqlDatabase Connect(const QString& name)
{
    QSqlDatabase database = QSqlDatabase::addDatabase("QPSQL", name);
    database.setHostName(Host());
    database.setPort(Port());
    database.setUserName(User());
    database.setDatabaseName(Database());
    if (database.open())
        QSqlQuery(database).exec("SET client_min_messages = warning");
    return database;
}

// The laboratory's database as new, whatever the schema's version: everything its owner
// made in it (tables, views, functions, the extension) is gone. True when it worked.
inline bool MakeEmpty(const QSqlDatabase& owner)
{
    return QSqlQuery(owner).exec("DROP OWNED BY CURRENT_USER");
}

}  // namespace TestLabServer
