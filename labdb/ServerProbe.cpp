/*
 * Turns the outcome of a knock into a plain return or a TLabDbError worded for the operator.
 * KnockOn does the lookup and the connection attempts; what is left here is the choice of the
 * sentence and putting the host, the port or the error number into it.
 */
#include "ServerProbe.h"

#include "LabDbError.h"
#include "ServerKnock.h"

void ProbeServer(const QString& host, int port, int timeoutMs, const std::atomic<bool>& cancelled)
{
    const TKnock knock = KnockOn(host, port, timeoutMs, cancelled);
    // Failed alone leaves the switch, for the general message below it, the one that shows the
    // system's error number. There is no default, so a compiler that warns of unhandled
    // enumerators can point out a new outcome.
    switch (knock.Outcome) {
    case TKnockOutcome::Connected: return;
    case TKnockOutcome::Cancelled: throw TLabDbError("przerwano łączenie");
    case TKnockOutcome::NameServerSilent:
        throw TLabDbError(
            QString("nie można teraz sprawdzić nazwy serwera „%1”: serwer nazw (DNS) nie odpowiada").arg(host));
    case TKnockOutcome::Unresolved:
        throw TLabDbError(QString("nieznany serwer „%1”: nie ma komputera o tej nazwie").arg(host));
    case TKnockOutcome::Refused:
        throw TLabDbError(QString("serwer %1 odrzucił połączenie na porcie %2: PostgreSQL tam nie działa albo nie "
                                  "przyjmuje połączeń z sieci (listen_addresses)")
                              .arg(host)
                              .arg(port));
    case TKnockOutcome::TimedOut:
        throw TLabDbError(QString("serwer %1 nie odpowiada na porcie %2 (upłynął czas oczekiwania; komputer "
                                  "wyłączony albo zapora sieciowa)")
                              .arg(host)
                              .arg(port));
    case TKnockOutcome::Unreachable:
        throw TLabDbError(QString("serwer %1 jest nieosiągalny: brak połączenia z siecią, w której jest").arg(host));
    case TKnockOutcome::Failed: break;
    }
    throw TLabDbError(QString("nie można połączyć się z serwerem %1 na porcie %2 (błąd systemu %3)")
                          .arg(host)
                          .arg(port)
                          .arg(knock.Error));
}
