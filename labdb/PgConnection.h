#pragma once

class QSqlDatabase;
struct pg_conn;

// libpq's connection under an open QPSQL connection, for what Qt does not tell (its
// socket, its encryption); null when there is none.
pg_conn* PgConnection(const QSqlDatabase& database);
