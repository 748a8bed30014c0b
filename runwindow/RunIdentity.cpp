#include "RunIdentity.h"

#include <QStringList>

#include "SubjectFactsText.h"

QString RunIdentity(const TJournalRun& run)
{
    QStringList parts;
    // A subject code or a station name from another console may hold anything; the
    // identity stays one line.
    if (const QString station = run.Station.simplified(); !station.isEmpty())
        parts << "Stacja " + station;
    parts << QString("nr %1").arg(run.Run);
    parts << (run.RecordedAt.isValid() ? run.RecordedAt.toLocalTime().toString("dd.MM.yyyy HH:mm:ss")
                                       : QString("data nieznana"));
    const QString subject = run.Subject.simplified();
    QString examined = "Badany: " + (subject.isEmpty() ? QString("(bez kodu)") : subject);
    if (const QString facts = FactsText(run.Facts).simplified(); !facts.isEmpty())
        examined += " (" + facts + ")";
    parts << examined;
    parts << (run.Settings ? QString("PR %1").arg(run.Settings->Programme) : QString("program nieznany"));
    return parts.join(", ");
}
