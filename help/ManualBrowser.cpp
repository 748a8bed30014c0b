#include "ManualBrowser.h"

TManualBrowser::TManualBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
    // The window's small font is for its controls; a manual is read at length.
    QFont text("Liberation Sans");
    text.setPixelSize(14);
    setFont(text);
}

void TManualBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    const QUrl resolved = source().resolved(name);
    const QUrl document = resolved.adjusted(QUrl::RemoveFragment);
    // Qt loads a new document and then looks for the fragment's anchor, which the
    // Markdown's headings do not have until they are given theirs.
    QTextBrowser::doSetSource(resolved, document.path().endsWith(".md") ? QTextDocument::MarkdownResource : type);
    // Qt also loads the same document again when only the anchor changes, as F1 in
    // another window does with the manual open; that copy needs its anchors and spacing too.
    const bool another = document != FLoaded;
    if (another || !HeadingsAnchored(*this->document())) {
        FLoaded = document;
        SpaceForReading(*this->document());
        FHeadings = AnchorHeadings(*this->document());
        if (another)
            emit HeadingsChanged();
    }
    if (!resolved.fragment().isEmpty())
        scrollToAnchor(resolved.fragment());
}
