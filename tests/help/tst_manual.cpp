/*
 * Holds the Markdown manuals, the help sections named in the code and the PDF output against one
 * another. Anchors are what they have in common: the helpers turn a manual's headings into a set
 * of them, and the tests on files look up link fragments and section names there. The F1 tests
 * open real windows, press the key and compare the fragment at which the manual's browser ended.
 * The PDF test writes the manuals to a temporary folder and reads them back with poppler's command
 * line tools.
 */
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "AppTestMain.h"
#include "HeadingSlug.h"
#include "HelpSection.h"
#include "ManualBrowser.h"
#include "ManualDocument.h"
#include "ManualPdf.h"
#include "ManualWindow.h"
#include "UnitForm.h"
#include "WindowHelp.h"

// The manuals: every link and picture of the documentation leads somewhere, every
// window's section exists, and F1 opens the manual there, also over a modal dialog.
class TestManual : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name: headingSlug_data runs first, then headingSlug once for
    // each of its rows.
    void headingSlug_data();
    void headingSlug();
    void documentationLinksHold();
    void everyWindowsSectionIsInTheManual();
    void f1OpensTheSectionOfTheWindow();
    void f1WithTheManualOpenMovesToTheNewSection();
    void f1OverAModalDialogCanBeRead();
    void f1InTheMainWindowFollowsThePage_data();
    void f1InTheMainWindowFollowsThePage();
    void manualsAsPdf();
};

namespace {

const QString Source = VELMORA_SOURCE_DIR;

// A file that cannot be opened reads as empty text. It then has no anchors, so a link to one of
// its headings is reported as broken.
QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QSet<QString> Anchors(const QString& markdownPath)
{
    QTextDocument document;
    document.setMarkdown(ReadText(markdownPath));
    QSet<QString> anchors;
    for (const TManualHeading& heading : AnchorHeadings(document))
        anchors.insert(heading.Anchor);
    return anchors;
}

// The text without its code: a link shown as code is no link.
QString WithoutCode(QString text)
{
    // The fenced blocks have to go first. The inline pattern would take two of a fence's three
    // backticks for an empty code span, the fence would no longer be recognised, and links inside
    // the block would be checked as real ones.
    text.remove(QRegularExpression("```.*?```", QRegularExpression::DotMatchesEverythingOption));
    // A span ends on its own line, so a stray backtick cannot swallow the lines after it.
    text.remove(QRegularExpression("`[^`\n]*`"));
    return text;
}

QStringList DocumentationFiles()
{
    QStringList files{Source + "/README.md"};
    QDirIterator it(Source + "/docs", {"*.md"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Neither the exit code nor the error output is looked at. A program that cannot start gives an
// empty string, and the caller's check of the text fails on that.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The section F1 opened: the fragment of the manual's address, its heading at the top.
QString OpenedSection(const TWindowHelp& help)
{
    // A closed manual gives a text that is no fragment, so a failed comparison tells it from a
    // manual opened without a section.
    TManualWindow* manual = help.Manual();
    if (!manual || !manual->isVisible())
        return "<no manual>";
    return manual->Browser->source().fragment();
}

}  // namespace

void TestManual::headingSlug_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("words") << "Przebieg badanego" << "przebieg-badanego";
    QTest::newRow("Polish letters stay") << "Błąd otawric portu COM" << "błąd-otawric-portu-com";
    QTest::newRow("ellipsis and colon go") << "Zestawienie…: wyniki" << "zestawienie-wyniki";
    // Each space becomes a hyphen of its own and runs are not merged: the space, hyphen and space
    // before "pliki" give three.
    QTest::newRow("brackets go, hyphens stay") << "Zapisywanie wyników (CSV) - pliki" << "zapisywanie-wyników-csv---pliki";
    QTest::newRow("digits and dots") << "1.2 Strona WYKRES" << "12-strona-wykres";
    QTest::newRow("underscores stay") << "Widok run_scores" << "widok-run_scores";
}

void TestManual::headingSlug()
{
    QFETCH(QString, heading);
    QFETCH(QString, anchor);
    QCOMPARE(HeadingSlug(heading), anchor);
}

void TestManual::documentationLinksHold()
{
    // The optional exclamation mark takes in pictures as well. From ![x](img/a.png) the captured
    // target is img/a.png.
    static const QRegularExpression link(R"(!?\[[^\]]*\]\(([^)\s]+)\))");
    QStringList broken;
    for (const QString& file : DocumentationFiles()) {
        const QDir folder = QFileInfo(file).dir();
        const QString text = WithoutCode(ReadText(file));
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            if (target.contains("://") || target.startsWith("mailto:"))
                continue;
            // "a.md#b" splits into the path "a.md" and the fragment "b". For "#b" the path is
            // empty, and the heading is looked for in the file that holds the link.
            const QString path = target.section('#', 0, 0);
            const QString fragment = target.section('#', 1);
            const QString resolved = path.isEmpty() ? file : folder.absoluteFilePath(path);
            if (!QFileInfo::exists(resolved))
                broken << QDir(Source).relativeFilePath(file) + ": " + target + " (no such file)";
            else if (!fragment.isEmpty() && !Anchors(resolved).contains(fragment))
                broken << QDir(Source).relativeFilePath(file) + ": " + target + " (no such heading)";
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

void TestManual::everyWindowsSectionIsInTheManual()
{
    // The raw string needs its "re" delimiter because the pattern itself contains a bracket
    // followed by a quote. Only a section written as a literal is found; the call may be broken
    // over several lines.
    static const QRegularExpression call(R"re(SetHelpSection\([^,;]+,\s*"([^"]+)"\))re");
    const QSet<QString> anchors = Anchors(Source + "/docs/instrukcja-obslugi.md");
    QStringList missing;
    int named = 0;
    // The tests name sections too, as this one does, and those must not count as windows of the
    // program.
    for (const QString& folder : QDir(Source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder == "build" || folder == "tests")
            continue;
        QDirIterator it(Source + '/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The count grows with each call found, whether its section exists or not, so that a
            // pattern that matches nothing cannot pass as "none missing".
            for (auto match = call.globalMatch(ReadText(file)); match.hasNext(); ++named) {
                const QString section = match.next().captured(1);
                if (!anchors.contains(section))
                    missing << QDir(Source).relativeFilePath(file) + ": " + section;
            }
        }
    }
    QVERIFY2(named > 0, "no window names its section: the search for them is broken");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
}

void TestManual::f1OpensTheSectionOfTheWindow()
{
    QMainWindow window;
    TWindowHelp help(&window);
    window.show();
    // Qt::Window makes the child a window of its own. Being declared after its parent it is
    // destroyed first and leaves the parent's list of children, so the parent does not delete an
    // object on the stack.
    QWidget history(&window, Qt::Window);
    SetHelpSection(&history, "historia");
    auto* filter = new QLineEdit(&history);
    history.show();
    QVERIFY(QTest::qWaitForWindowActive(&history));
    filter->setFocus();

    // The key goes to the field, which has no section of its own: the one expected is set on the
    // window around it.
    QTest::keyClick(filter, Qt::Key_F1);
    QCOMPARE(OpenedSection(help), QString("historia"));
    // The section is far from the start: the text was scrolled to its heading.
    QVERIFY(help.Manual()->Browser->verticalScrollBar()->value() > 0);
    QVERIFY(!help.Manual()->Contents->topLevelItem(0)->text(0).isEmpty());
}

// Qt loads the open manual again for the new anchor: the copy must get its anchors too.
void TestManual::f1WithTheManualOpenMovesToTheNewSection()
{
    QMainWindow window;
    TWindowHelp help(&window);
    window.show();
    QWidget history(&window, Qt::Window);
    SetHelpSection(&history, "historia");
    QWidget board(&window, Qt::Window);
    SetHelpSection(&board, "pracownia");
    std::vector<int> scrolled;
    // The first window comes round again while still shown, where show() changes nothing;
    // activateWindow() is what brings it back to the front.
    for (QWidget* opened : {&history, &board, &history}) {
        opened->show();
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened));
        QTest::keyClick(opened, Qt::Key_F1);
        QCOMPARE(OpenedSection(help), HelpSection(opened));
        scrolled.push_back(help.Manual()->Browser->verticalScrollBar()->value());
    }
    // "Pracownia" lies below "Historia", and back again is where it was.
    QVERIFY(scrolled[0] > 0);
    QVERIFY2(scrolled[1] > scrolled[0], qPrintable(QString("pracownia at %1").arg(scrolled[1])));
    QCOMPARE(scrolled[2], scrolled[0]);
}

void TestManual::f1OverAModalDialogCanBeRead()
{
    QMainWindow window;
    TWindowHelp help(&window);
    window.show();
    QDialog dialog(&window);
    SetHelpSection(&dialog, "poprawianie-kodu-badanego");
    auto* code = new QLineEdit(&dialog);
    QWidget* manualParent = nullptr;
    QString opened;
    // exec() blocks until the dialog closes, so the key press waits as a timer for the dialog's
    // own event loop. The results are kept in variables and compared after exec(): a failed
    // QCOMPARE in the lambda would return from the lambda alone and leave the dialog open.
    QTimer::singleShot(0, &dialog, [&] {
        code->setFocus();
        QTest::keyClick(code, Qt::Key_F1);
        // Read before reject(), while the manual is still on the screen, since OpenedSection wants
        // it visible.
        opened = OpenedSection(help);
        manualParent = help.Manual() ? help.Manual()->parentWidget() : nullptr;
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(opened, QString("poprawianie-kodu-badanego"));
    // A window outside the modal dialog would be blocked by it.
    QCOMPARE(manualParent, &dialog);
}

void TestManual::f1InTheMainWindowFollowsThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("section");
    QTest::newRow("control page at the start") << "" << "strona-sterowanie";
    QTest::newRow("detailed results") << "BtnWYN" << "strona-wyniki-szczegółowe";
    QTest::newRow("chart") << "BtnWYK" << "strona-wykres";
}

void TestManual::f1InTheMainWindowFollowsThePage()
{
    QFETCH(QString, page);
    QFETCH(QString, section);
    TForm1 form({"test"});
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* focus = form.findChild<QPushButton*>("BtnSTER");
    if (!page.isEmpty()) {
        // Both rows with a page make these two clicks before the page's own, so in the "BtnWYN"
        // row that button is clicked twice.
        form.findChild<QPushButton*>("BtnWYN")->click();
        form.findChild<QPushButton*>("BitBtn_Los49")->click();
        focus = form.findChild<QPushButton*>(page);
        static_cast<QPushButton*>(focus)->click();
    }
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
    QCOMPARE(OpenedSection(form.Help()), section);
}

// Both manuals typeset whole, their pictures inside as pictures, Polish text intact.
void TestManual::manualsAsPdf()
{
    QTemporaryDir folder;
    // The "manuals" folder does not exist yet; WriteManualPdfs has to make it.
    WriteManualPdfs(folder.filePath("manuals"));
    const QString operatorPdf = folder.filePath("manuals/instrukcja-obslugi.pdf");
    const QString adminPdf = folder.filePath("manuals/podrecznik-administratora.pdf");
    const QString operatorText = Run("pdftotext", {"-layout", operatorPdf, "-"});
    for (const char* heading : {"Instrukcja obsługi", "Badanie krok po kroku", "Komunikaty i co wtedy zrobić",
                                   "Błąd otawric portu COM"})
        QVERIFY2(operatorText.contains(QString::fromUtf8(heading)), heading);
    QVERIFY(Run("pdftotext", {adminPdf, "-"}).contains("Kopie zapasowe dziennika"));

    const QRegularExpression pages(R"(Pages:\s+(\d+))");
    // Without a "Pages:" line the capture is empty and converts to 0, which fails here as well.
    QVERIFY(pages.match(Run("pdfinfo", {operatorPdf})).captured(1).toInt() >= 4);
    // The screenshots are in the file as pictures.
    const QStringList images = Run("pdfimages", {"-list", operatorPdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    // The first two lines of the list are its heading and a rule, dropped by mid(2); a line for
    // each image is left.
    QVERIFY2(images.size() >= 5, qPrintable(QString::number(images.size())));
}

VELMORA_APP_TEST_MAIN(TestManual)
#include "tst_manual.moc"
