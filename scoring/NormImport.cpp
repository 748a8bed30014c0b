/*
 * Reads norm files, words their contents and problems for the operator, and runs the command-line
 * import. That import has three steps in a fixed order: the file is read and checked whole, its
 * sets go into the journal, and then the station's choices take up the sets the journal kept. A
 * failure in one step ends the import with status 1 before the next.
 */
#include "NormImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

#include "Journal.h"
#include "JournalError.h"
#include "JournalNorms.h"
#include "NormChoices.h"
#include "Preferences.h"
#include "StationIdentity.h"

namespace {

// A norm file is a few kilobytes; a file far larger is no norm file.
constexpr qint64 LargestNormFile = 4 * 1024 * 1024;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The size is passed along because a string_view need not end in a null character.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

QStringList TNormFileRead::Problems() const
{
    // ReadNormFileAt returns before parsing when it sets this reason, so there are no problems by
    // row to add to it.
    if (!Unreadable.isEmpty())
        return {Unreadable};
    QStringList problems;
    for (const TNormProblem& problem : File.Problems)
        problems << Text(ProblemText(problem));
    return problems;
}

TNormFileRead ReadNormFileAt(const QString& path)
{
    TNormFileRead read;
    const QFileInfo info(path);
    QFile file(path);
    // The first reason found is the one reported. A folder also exists, so it is tested before
    // existence, and the size is tested before the file is opened. A file of 5242880 bytes is over
    // the limit and is reported as 5.0 MB.
    if (info.isDir())
        read.Unreadable = "to jest folder, a nie plik";
    else if (!info.exists())
        read.Unreadable = "nie ma takiego pliku";
    else if (info.size() > LargestNormFile)
        read.Unreadable = QString("plik ma %1 MB, a plik norm zajmuje zwykle kilkadziesiąt kilobajtów")
                              .arg(double(info.size()) / (1024 * 1024), 0, 'f', 1);
    else if (!file.open(QIODevice::ReadOnly))
        read.Unreadable = QString("nie można odczytać pliku (%1)").arg(file.errorString());
    if (!read.Unreadable.isEmpty())
        return read;
    // The size was checked before opening; the cap here bounds the memory used even if the file
    // has grown since.
    const QByteArray bytes = file.read(LargestNormFile + 1);
    read.File = ReadNormFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return read;
}

QString FileDescription(const TNormFile& file)
{
    return QString("%1, separator %2, wierszy z normami: %3")
        .arg(Text(EncodingName(file.Encoding)), Text(SeparatorName(file.Separator)))
        .arg(file.Rows);
}

QStringList KnownNames(TJournalNorms& norms, const std::vector<TNormSet>& sets)
{
    QStringList known;
    for (const TNormSet& set : sets)
        if (norms.NewestVersion(Text(set.Name)) > 0)
            known << Text(set.Name);
    return known;
}

// Walks AllConfigurations rather than the argument, so the order is fixed and a configuration
// given twice is listed once. When every configuration of a programme is given, they shrink to one
// phrase, such as "PR 2 – wszystkie"; a programme with none given adds nothing.
QString ConfigurationsText(const std::vector<TConfiguration>& configurations)
{
    QStringList parts;
    for (const int programme : Programmes) {
        QStringList listed;
        int all = 0;
        for (const TConfiguration& configuration : AllConfigurations()) {
            if (configuration.Programme != programme)
                continue;
            ++all;
            if (std::find(configurations.begin(), configurations.end(), configuration) != configurations.end())
                listed << Text(ConfigurationText(configuration));
        }
        if (listed.size() == all)
            parts << QString("PR %1 – wszystkie").arg(programme);
        else
            parts << listed;
    }
    return parts.join("; ");
}

QString CoverageText(const TNormSet& set)
{
    std::vector<TConfiguration> covered;
    for (const TConfiguration& configuration : AllConfigurations())
        if (Covers(set, configuration))
            covered.push_back(configuration);
    return ConfigurationsText(covered);
}

QString StrataText(const TNormSet& set)
{
    QStringList strata;
    // Several rows may share a stratum, which is named once, where it first occurs. Rows whose
    // stratum has no text are for every subject and are skipped.
    for (const TNormRow& row : set.Rows)
        if (const QString stratum = Text(StratumText(row.Stratum)); !stratum.isEmpty() && !strata.contains(stratum))
            strata << stratum;
    return strata.join("; ");
}

QString ImportedText(const TStoredNormSet& kept)
{
    const QString strata = StrataText(kept.Set);
    QString text = QString("Zaimportowano normę „%1” w wersji %2 (wierszy: %3; %4%5).")
                       .arg(kept.Name())
                       .arg(kept.Set.Version)
                       .arg(kept.Set.Rows.size())
                       .arg(CoverageText(kept.Set), strata.isEmpty() ? QString() : "; grupy badanych: " + strata);
    // Version 1 has no earlier versions to speak of.
    if (kept.Set.Version > 1)
        text += " Wcześniejsze wersje zostają, a badania nimi ocenione nadal na nie wskazują.";
    return text;
}

int ImportNormsFromCommandLine(const QString& path, QTextStream& out, QTextStream& errors)
{
    const QString shown = QDir::toNativeSeparators(path);
    const TNormFileRead read = ReadNormFileAt(path);
    // One broken rule keeps the whole file out; neither the preferences nor the journal has been
    // touched yet.
    if (!read.IsImportable()) {
        errors << "velmora: nie zaimportowano norm z pliku " << shown << ":\n";
        for (const QString& problem : read.Problems())
            errors << problem << "\n";
        return 1;
    }
    // The preferences are dealt with before the choices are loaded from them below. A notice is
    // only passed on and does not stop the import.
    MakePreferencesPrivate();
    if (const QString notice = SetAsideUnusablePreferences(); !notice.isEmpty())
        errors << "velmora: " << notice << ".\n";
    std::vector<TStoredNormSet> kept;
    // Declared outside the try block so that the handler can still name the journal's path.
    TJournal journal;
    try {
        journal.Open();
        if (const QString notice = journal.TakeNotice(); !notice.isEmpty())
            errors << "velmora: " << notice << ".\n";
        TJournalNorms norms(journal);
        kept = norms.Import(read.File.Sets, QFileInfo(path).fileName(), TStationIdentity::Load());
    } catch (const TJournalError& error) {
        errors << "velmora: nie zaimportowano norm z pliku " << shown << ": dziennik wyników "
               << QDir::toNativeSeparators(journal.Path()) << ": " << error.Reason() << "\n";
        return 1;
    }
    out << "Plik " << shown << ": " << FileDescription(read.File) << ".\n";
    TNormChoices choices = TNormChoices::Load();
    bool adopted = false;
    // All sets share one choices object, so when two sets of the file cover the same
    // configuration, the first takes it and the second finds it chosen.
    for (const TStoredNormSet& set : kept) {
        out << ImportedText(set) << "\n";
        const std::vector<TConfiguration> configurations = choices.AdoptWhereUnchosen(set.Set);
        if (!configurations.empty())
            out << QString("Stacja ocenia nią teraz badania: %1.").arg(ConfigurationsText(configurations)) << "\n";
        adopted = adopted || !configurations.empty();
    }
    // The preferences are rewritten only when a choice changed. The journal holds the sets by now,
    // so status 1 here means that the choices were not saved, not that the sets were taken back.
    if (adopted && !choices.Save()) {
        errors << "velmora: nie można zapisać pliku preferencji " << QDir::toNativeSeparators(PreferencesPath())
               << ": wybór norm stacji się nie zmienił\n";
        return 1;
    }
    return 0;
}
