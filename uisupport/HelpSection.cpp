/*
 * Keeps a window's manual section as a dynamic property on the widget itself and finds it by
 * climbing the parents; an empty section counts as none.
 */
#include "HelpSection.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* SectionProperty = "velmoraHelpSection";

}  // namespace

void SetHelpSection(QWidget* window, const QString& section)
{
    window->setProperty(SectionProperty, section);
}

QString HelpSection(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QString section = widget->property(SectionProperty).toString();
        if (!section.isEmpty())
            return section;
    }
    return {};
}
