#pragma once

class QSqlDatabase;
struct pg_conn;

// libpq's own connection under an open QPSQL connection, for what Qt does not offer (its
// socket, a cancel request, notifications); null when there is none.
pg_conn* LibpqConnection(const QSqlDatabase& database);
