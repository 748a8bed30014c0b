/*
 * Maps each manual to its resource address and title, and prepares a document loaded from Markdown
 * by walking its blocks in order. Spacing and anchoring change formats only, never the text, so
 * positions stay valid during the walk. TManualBrowser runs both after loading another manual, or
 * when HeadingsAnchored finds that a reload has dropped the anchors.
 */
#include "ManualDocument.h"

#include <QSet>
#include <algorithm>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "HeadingSlug.h"

QUrl ManualUrl(TManual manual)
{
    return QUrl(manual == TManual::Operator ? "qrc:/velmora/docs/instrukcja-obslugi.md"
                                            : "qrc:/velmora/docs/podrecznik-administratora.md");
}

QString ManualTitle(TManual manual)
{
    return manual == TManual::Operator ? "Instrukcja obsługi" : "Podręcznik administratora";
}

void SpaceForReading(QTextDocument& document)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Starts from the block's own format because setBlockFormat replaces all of it; a fresh
        // one would lose the heading level that AnchorHeadings needs.
        QTextBlockFormat format = block.blockFormat();
        const bool heading = format.headingLevel() > 0;
        format.setTopMargin(heading ? 14 : std::max(format.topMargin(), 2.0));
        format.setBottomMargin(heading ? 4 : std::max(format.bottomMargin(), 4.0));
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

std::vector<TManualHeading> AnchorHeadings(QTextDocument& document)
{
    std::vector<TManualHeading> headings;
    QSet<QString> taken;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        const QString text = block.text().trimmed();
        const QString slug = HeadingSlug(text);
        QString anchor = slug;
        // Tries numbers until one is free, so headings "A", "A 1", "A" get "a", "a-1", "a-2".
        for (int repeat = 1; taken.contains(anchor); ++repeat)
            anchor = slug + '-' + QString::number(repeat);
        taken.insert(anchor);

        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorNames({anchor});
        // Merging adds the anchor and keeps the heading's size and weight.
        cursor.mergeCharFormat(format);
        headings.push_back({level, text, anchor});
    }
    return headings;
}

bool HeadingsAnchored(const QTextDocument& document)
{
    // The first heading answers for all, since AnchorHeadings treats them in one pass; without
    // headings there is nothing to anchor.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() > 0)
            return block.begin() != block.end() && block.begin().fragment().charFormat().isAnchor();
    return true;
}
