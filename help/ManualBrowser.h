#pragma once

#include <QTextBrowser>
#include <vector>

#include "ManualDocument.h"

// Shows a manual and follows its links, to another place of it, to the other manual or
// out to the system's browser; every document it loads gets its headings' anchors.
class TManualBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit TManualBrowser(QWidget* parent = nullptr);

    const std::vector<TManualHeading>& Headings() const { return FHeadings; }

signals:
    // A manual was loaded: its headings are new.
    void HeadingsChanged();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QUrl FLoaded;
    std::vector<TManualHeading> FHeadings;
};
