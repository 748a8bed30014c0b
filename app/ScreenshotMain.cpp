// velmora-screenshot <folder> [arguments for the window...]: renders the window with
// each of its three pages into <folder>/velmora-<page>.png, without needing a desktop.

#include <QDir>
#include <QTextStream>

#include "Application.h"
#include "UnitForm.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        QTextStream(stderr) << "usage: velmora-screenshot <folder> [window arguments...]\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(".")) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }

    TForm1 window(arguments.mid(2));
    window.show();
    application.processEvents();

    const struct {
        const char* name;
        QPushButton* button;
    } pages[] = {{"control", window.BtnSTER}, {"results", window.BtnWYN}, {"chart", window.BtnWYK}};
    for (const auto& page : pages) {
        // Pages are switched as the operator would, also where the button is disabled.
        page.button->setEnabled(true);
        page.button->click();
        application.processEvents();
        const QString file = folder.filePath(QString("velmora-%1.png").arg(page.name));
        if (!window.grab().save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            return 1;
        }
        QTextStream(stdout) << file << "\n";
    }
    return 0;
}
