#include "ManualPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <stdexcept>

namespace {

QString MarkdownOf(TManual manual)
{
    QFile file(":" + ManualUrl(manual).path());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the manual is not in the program: " + file.fileName().toStdString());
    return QString::fromUtf8(file.readAll());
}

// Qt's document loads pictures only from files; the manual's lie among the program's
// resources, beside its text. A screenshot is as wide as the window it shows, wider
// than the page's text: such pictures are scaled down to the text's width, never up.
void PlacePictures(QTextDocument& document, qreal width)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            QTextImageFormat format = fragment.fragment().charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const QUrl url = document.baseUrl().resolved(QUrl(format.name()));
            const QImage image(":" + url.path());
            if (image.isNull())
                continue;
            document.addResource(QTextDocument::ImageResource, url, image);
            document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            if (image.width() <= width)
                continue;
            format.setWidth(width);
            format.setHeight(image.height() * width / image.width());
            cursor.setPosition(fragment.fragment().position());
            cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

}  // namespace

void WriteManualPdf(TManual manual, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Qt's typesetting puts 2 cm of margin around the text and the page number below it.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    printer.setDocName(ManualTitle(manual) + " — Velmora");
    printer.setCreator("Velmora");

    QTextDocument document;
    QFont text("Liberation Sans");
    text.setPointSize(10);
    document.setDefaultFont(text);
    document.setBaseUrl(ManualUrl(manual));
    document.setMarkdown(MarkdownOf(manual));
    SpaceForReading(document);
    // The text's width in the units the document is laid out in for printing, 96 to the
    // inch, which are a picture's pixels.
    constexpr qreal QtMarginInches = 2 / 2.54;
    const qreal textInches = printer.pageLayout().paintRect(QPageLayout::Inch).width() - 2 * QtMarginInches;
    PlacePictures(document, textInches * 96);

    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 probe.errorString().toStdString());
    probe.close();
    document.print(&printer);
    if (QFileInfo(path).size() == 0)
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString());
}

void WriteManualPdfs(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + QDir::toNativeSeparators(folder).toStdString());
    WriteManualPdf(TManual::Operator, QDir(folder).filePath("instrukcja-obslugi.pdf"));
    WriteManualPdf(TManual::Administrator, QDir(folder).filePath("podrecznik-administratora.pdf"));
}
