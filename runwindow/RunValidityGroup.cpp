/*
 * Shows the judgement stored with a run: the verdict on top, its reasons, four captioned details
 * and the thresholds. The constructor creates all the labels and then calls Show with nothing, so
 * the group starts in the unjudged state. Show sets every label's text, colour or visibility in
 * both branches, so it can be called again with another judgement.
 */
#include "RunValidityGroup.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* Label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TRunValidityGroup::TRunValidityGroup(QWidget* parent) : QGroupBox("Wiarygodność", parent)
{
    setObjectName("Wiarygodnosc");
    Verdict = Label(this, "Verdict");
    QFont bold = Verdict->font();
    bold.setBold(true);
    Verdict->setFont(bold);
    Reasons = Label(this, "Reasons");
    Anticipations = Label(this, "Anticipations");
    Lapses = Label(this, "Lapses");
    Missed = Label(this, "Missed");
    Course = Label(this, "Course");
    Thresholds = Label(this, "Thresholds");
    // Starts from the label's own palette, so only the text colour changes.
    QPalette grey = Thresholds->palette();
    grey.setColor(QPalette::WindowText, QColor(90, 90, 90));
    Thresholds->setPalette(grey);

    auto* figures = new QFormLayout;
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setVerticalSpacing(2);
    figures->addRow("Antycypacje:", Anticipations);
    figures->addRow("Zahamowania:", Lapses);
    figures->addRow("Pominięte bodźce:", Missed);
    figures->addRow("Przebieg:", Course);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(Verdict);
    layout->addWidget(Reasons);
    layout->addLayout(figures);
    layout->addWidget(Thresholds);
    // Must come last, because Show touches every label created above.
    Show(std::nullopt);
}

void TRunValidityGroup::Show(const std::optional<TRunValidity>& judged)
{
    const QList<QWidget*> details{Anticipations, Lapses, Missed, Course, Thresholds};
    QPalette palette = Verdict->palette();
    // Red only for a judgement that is doubtful; a missing one and a good one are both black. The
    // colour is set before the early return, so red from an earlier call does not linger.
    palette.setColor(QPalette::WindowText, judged && judged->Doubtful() ? QColor(170, 0, 0) : QColor(Qt::black));
    Verdict->setPalette(palette);
    if (!judged) {
        Verdict->setText("Nie oceniono (badanie zapisane, zanim program oceniał wiarygodność).");
        Reasons->hide();
        for (QWidget* detail : details)
            detail->setEnabled(false);
        // Clears what an earlier judgement may have written; the captions stay, beside empty
        // values. Reasons is merely hidden, as its text is set anew before it is shown again.
        for (QLabel* label : {Anticipations, Lapses, Missed, Course, Thresholds})
            label->clear();
        return;
    }
    const TValidity& validity = judged->Validity;
    Verdict->setText(VerdictOf(*judged));
    QStringList reasons;
    for (const QString& reason : ReasonsOf(*judged))
        reasons << "– " + reason;
    Reasons->setText(reasons.join('\n'));
    // Without reasons the label is hidden, so it leaves no empty line under the verdict.
    Reasons->setVisible(!reasons.isEmpty());
    // Undoes the disabling by an earlier call without a judgement.
    for (QWidget* detail : details)
        detail->setEnabled(true);
    Anticipations->setText(AnticipationsText(validity));
    Lapses->setText(LapsesText(validity));
    Missed->setText(MissedText(validity));
    Course->setText(CourseOf(*judged));
    Thresholds->setText("Oceniono przy zapisie według progów: " + ThresholdsText(judged->Thresholds) + ".");
}
