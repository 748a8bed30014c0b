/*
 * Builds the operator's status line; the first case that fits decides, from no address through an
 * unknown count and a problem to the plain state.
 */
#include "ForwardStatus.h"

QString TForwardStatus::Text() const
{
    if (!Configured)
        return "Baza laboratorium: nie ustawiona";
    if (Waiting < 0)
        return QString("Baza laboratorium: %1").arg(Problem.isEmpty() ? QString("łączenie…") : Problem);
    // With 3 waiting, unencrypted and connected, the line ends "czeka 3 (bez szyfrowania)".
    QString state = Waiting == 0 ? QString("wysłane") : QString("czeka %1").arg(Waiting);
    if (Unencrypted)
        state += " (bez szyfrowania)";
    if (!Problem.isEmpty()) {
        const QString retry =
            NextAttempt.isValid() ? QString("; kolejna próba o %1").arg(NextAttempt.toLocalTime().toString("HH:mm:ss")) : QString();
        return QString("Baza laboratorium: %1 — %2%3").arg(state, Problem, retry);
    }
    if (!Connected)
        return QString("Baza laboratorium: %1 — łączenie…").arg(state);
    return QString("Baza laboratorium: %1").arg(state);
}
