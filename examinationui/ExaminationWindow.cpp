/*
 * Shows one examination and lets the operator write its conclusion, print it and save it.
 * FExamination holds what was last read or kept; Show fills the widgets from it, and the outputs
 * work on copies of it. Reload asks the source, whose answer comes back through a callback to
 * Loaded. The conclusion's field may run ahead of FExamination, so ConclusionChanged compares the
 * two, and ConclusionSettled asks the operator before an output or a close leaves the typed text
 * behind.
 */
#include "ExaminationWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "Application.h"
#include "ExaminationReport.h"
#include "ExaminationWorkbook.h"
#include "HelpSection.h"
#include "LaboratoryName.h"
#include "SubjectCode.h"

namespace {

// The columns in the order they stand in the table. The header's captions and the texts in
// FillRuns are matched to them by position alone, so a new column must go into all three at the
// same place.
enum TColumn { Time, Station, Number, Programme, HandLayout, Figures, Norm, Validity, ColumnCount };

// The profile on the screen: the printed page's width, its 8-point text as large as the
// window's own.
constexpr int ProfileWidth = 1800;
// 1800 units of the page become 720 pixels.
constexpr double ProfileScale = 0.4;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& toolTip = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    return button;
}

}  // namespace

// The services are copied, so whatever their functions refer to must outlive the window. The
// examination starts with its key alone, without runs or conclusions, until the first answer
// arrives.
TExaminationWindow::TExaminationWindow(const TExaminationServices& services, const TExaminationKey& key,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), FServices(services), FExamination{key, {}, {}}
{
    setObjectName("ExaminationWindow");
    // The window frees itself once closed, so a pointer to it kept elsewhere must be able to
    // notice that, as the QPointer in Reload does.
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpSection(this, "karta-badania");
    setWindowTitle(QString("Karta badania %1, %2").arg(CleanSubjectCode(key.Subject), key.Day.toString("dd.MM.yyyy")));

    auto* laboratoryLabel = new QLabel("Nazwa pracowni:", this);
    Laboratory = new QLineEdit(LaboratoryName(), this);
    Laboratory->setObjectName("Laboratory");
    Laboratory->setMaxLength(LaboratoryNameMaxLength);
    Laboratory->setPlaceholderText("nagłówek każdej karty badania");
    laboratoryLabel->setBuddy(Laboratory);

    Facts = new QLabel(this);
    Facts->setObjectName("Facts");
    // Values such as the subject's code are shown as typed; left to guess, the label could take
    // text with angle brackets for markup.
    Facts->setTextFormat(Qt::PlainText);
    Facts->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Runs = new QTableWidget(0, ColumnCount, this);
    Runs->setObjectName("Runs");
    Runs->setHorizontalHeaderLabels(
        {"Godz.", "Stacja", "Nr", "Program", "Ręka, układ", "Wyniki", "Norma", "Wiarygodność"});
    Runs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Runs->setSelectionBehavior(QAbstractItemView::SelectRows);
    Runs->verticalHeader()->hide();
    Runs->verticalHeader()->setDefaultSectionSize(Runs->fontMetrics().height() + 6);
    Runs->horizontalHeader()->setStretchLastSection(true);
    // Validity has no width here because the last column stretches over what is left.
    for (const auto& [column, width] : {std::pair{Time, 50}, {Station, 90}, {Number, 40}, {Programme, 170},
                                        {HandLayout, 90}, {Figures, 210}, {Norm, 200}})
        Runs->setColumnWidth(column, width);
    Runs->setMinimumHeight(120);

    auto* profileGroup = new QGroupBox("Profil wyników", this);
    Profile = new QLabel(profileGroup);
    Profile->setObjectName("Profile");
    Profile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(profileGroup);
    scroll->setWidget(Profile);
    // The label keeps its own size and the area scrolls over it, so DrawProfile has to call
    // adjustSize after each change of content.
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(160);
    auto* profileLayout = new QVBoxLayout(profileGroup);
    profileLayout->addWidget(scroll);

    auto* conclusionGroup = new QGroupBox("Wnioski", this);
    Conclusion = new QPlainTextEdit(conclusionGroup);
    Conclusion->setObjectName("Conclusion");
    // Tab leaves the field instead of typing a tab into the conclusion.
    Conclusion->setTabChangesFocus(true);
    Conclusion->setPlaceholderText("Wnioski psychologa z badania");
    ConclusionMade = new QLabel(conclusionGroup);
    ConclusionMade->setObjectName("ConclusionMade");
    ConclusionMade->setTextFormat(Qt::PlainText);
    ButtonZapiszWnioski = Button(conclusionGroup, "ButtonZapiszWnioski", "Zapisz wnioski",
                                 "Zapisuje wnioski z tym, kto i kiedy je napisał; poprzednie zostają zapisane");
    ButtonPoprzednie = Button(conclusionGroup, "ButtonPoprzednie", "Poprzednie wersje…",
                              "Pokazuje wszystkie wersje wniosków, kto i kiedy je zapisał");
    auto* conclusionButtons = new QHBoxLayout;
    conclusionButtons->addWidget(ConclusionMade, 1);
    conclusionButtons->addWidget(ButtonPoprzednie);
    conclusionButtons->addWidget(ButtonZapiszWnioski);
    auto* conclusionLayout = new QVBoxLayout(conclusionGroup);
    conclusionLayout->addWidget(Conclusion);
    conclusionLayout->addLayout(conclusionButtons);

    Shown = new QLabel(this);
    Shown->setObjectName("Shown");
    Shown->setWordWrap(true);
    ButtonDrukuj = Button(this, "ButtonDrukuj", "Drukuj…");
    ButtonPdf = Button(this, "ButtonPdf", "Zapisz jako PDF…");
    ButtonExcel = Button(this, "ButtonExcel", "Zapisz jako Excel…");
    ButtonZamknij = Button(this, "ButtonZamknij", "Zamknij");
    auto* outputs = new QHBoxLayout;
    outputs->addWidget(Shown, 1);
    outputs->addWidget(ButtonDrukuj);
    outputs->addWidget(ButtonPdf);
    outputs->addWidget(ButtonExcel);
    outputs->addSpacing(12);
    outputs->addWidget(ButtonZamknij);

    auto* top = new QHBoxLayout;
    top->addWidget(laboratoryLabel);
    top->addWidget(Laboratory, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Facts);
    layout->addWidget(Runs, 1);
    layout->addWidget(profileGroup, 1);
    layout->addWidget(conclusionGroup, 1);
    layout->addLayout(outputs);
    resize(1000, 760);

    // Turns a handler without arguments or result into a slot run through TApplication::Guarded.
    // KeepConclusion returns a bool and doesn't fit the pointer's type, so it is wrapped
    // separately below.
    const auto guarded = [this](void (TExaminationWindow::*handler)()) {
        return [this, handler] { TApplication::Guarded([&] { (this->*handler)(); }); };
    };
    connect(Laboratory, &QLineEdit::editingFinished, this, guarded(&TExaminationWindow::LaboratoryEdited));
    // Fires for setPlainText as well as for typing, so the buttons also follow text the window
    // puts in itself.
    connect(Conclusion, &QPlainTextEdit::textChanged, this, [this] { UpdateConclusionButtons(); });
    connect(ButtonZapiszWnioski, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { KeepConclusion(); }); });
    connect(ButtonPoprzednie, &QPushButton::clicked, this, guarded(&TExaminationWindow::PoprzednieClick));
    connect(ButtonDrukuj, &QPushButton::clicked, this, guarded(&TExaminationWindow::DrukujClick));
    connect(ButtonPdf, &QPushButton::clicked, this, guarded(&TExaminationWindow::PdfClick));
    connect(ButtonExcel, &QPushButton::clicked, this, guarded(&TExaminationWindow::ExcelClick));
    connect(ButtonZamknij, &QPushButton::clicked, this, &QWidget::close);

    // The order matters: Show writes the number of runs into the Shown label, and would wipe out
    // the loading message that Reload puts there, or the outcome if the source answers at once.
    Show();
    Reload();
}

// Built afresh on each call. The laboratory's name comes from the field, so it counts even before
// it is saved; the conclusion comes from FExamination, so text typed and not kept is not on the
// sheet.
TExaminationSheet TExaminationWindow::Sheet() const
{
    return SheetOf(FExamination, Laboratory->text().simplified(), FServices.Source.Name);
}

void TExaminationWindow::Reload()
{
    // Each request gets the next number, and Loaded drops an answer whose number is no longer the
    // latest: after two reloads FRequests is 2, so a late answer to request 1 changes nothing.
    const int request = ++FRequests;
    Shown->setText("wczytywanie…");
    // Becomes null when the window is deleted, so an answer that comes after closing is ignored.
    QPointer<TExaminationWindow> window(this);
    FServices.Source.Read(FExamination.Key, [window, request](const TExamination& examination, const QString& problem) {
        if (window)
            TApplication::Guarded([&] { window->Loaded(request, examination, problem); });
    });
}

// Only the latest request's answer is shown.
void TExaminationWindow::Loaded(int request, const TExamination& examination, const QString& problem)
{
    if (request != FRequests)
        return;
    // Must be asked before FExamination is replaced. With "A" kept and "A" in the field nothing is
    // being typed, and a newly read "B" may take its place; compared with "B" afterwards, the old
    // "A" would look like typing and stay.
    const bool typing = ConclusionChanged();
    FExamination = examination;
    if (!typing)
        Conclusion->setPlainText(FExamination.Current() ? FExamination.Current()->Text : QString());
    Show();
    // Show has just written the number of runs into this label, so the problem goes in after it.
    if (!problem.isEmpty())
        Shown->setText(QString("Nie można odczytać badań: %1.").arg(problem));
}

// Brings the widgets in line with FExamination, apart from the laboratory's name and the
// conclusion's text, which may hold the operator's typing; the callers set the conclusion
// themselves. Unlike QWidget::show, it does not make the window visible.
void TExaminationWindow::Show()
{
    const TExaminationSheet sheet = Sheet();
    QStringList lines;
    for (const auto& [caption, value] : sheet.About())
        lines << caption + ": " + value;
    lines << "Źródło: " + sheet.Source;
    Facts->setText(lines.join('\n'));
    FillRuns(sheet);
    DrawProfile(sheet);
    const TConclusion* current = FExamination.Current();
    ConclusionMade->setText(current ? "Zapisane: " + ConclusionMadeText(*current) : QString("Wnioski nie są zapisane."));
    const bool any = !FExamination.Runs.empty();
    Shown->setText(any ? QString("badań: %1").arg(FExamination.Runs.size())
                       : QString("Nie ma badań tej osoby z tego dnia (%1).").arg(sheet.Source));
    Conclusion->setReadOnly(!any);
    for (QPushButton* button : {ButtonDrukuj, ButtonPdf, ButtonExcel})
        button->setEnabled(any);
    // The buttons depend on FExamination as well as on the typed text, so they are worked out
    // again here and not only when the text changes.
    UpdateConclusionButtons();
}

// Replaces all rows. The table owns the items and deletes the one a cell held before, so filling
// it again leaks nothing. The tool tip gives the whole text where the column is too narrow for it.
void TExaminationWindow::FillRuns(const TExaminationSheet& sheet)
{
    Runs->setRowCount(int(sheet.Runs.size()));
    for (int row = 0; row < int(sheet.Runs.size()); ++row) {
        const TSheetRun& run = sheet.Runs[std::size_t(row)];
        const QStringList texts{run.Time,    run.Station, run.Number, run.Configuration,
                                run.HandLayout, run.Figures, run.Norm,   run.Validity};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setToolTip(texts[column]);
            if (column == Number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Runs->setItem(row, column, item);
        }
    }
}

// Goes over the runs twice, first to add up the image's height and then to draw. Both passes must
// skip the same runs, those without scores, or the blocks would not fit the image.
void TExaminationWindow::DrawProfile(const TExaminationSheet& sheet)
{
    int height = 0;
    for (const TSheetRun& run : sheet.Runs)
        if (!run.Scores.empty())
            height += RunProfileHeight(run);
    if (height == 0) {
        Profile->setPixmap({});
        Profile->setText("Żadne badanie nie ma oceny według norm.");
        Profile->adjustSize();
        return;
    }
    // The conversion to int cuts off a fraction, and the extra pixel makes up for it: a height of
    // 501 scales to 200.4 and gives 201 pixels.
    QImage image(int(ProfileWidth * ProfileScale), int(height * ProfileScale) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ProfileScale, ProfileScale);
    int y = 0;
    for (const TSheetRun& run : sheet.Runs)
        if (!run.Scores.empty())
            y += DrawRunProfile(painter, y, ProfileWidth, run);
    // Drawing has to be finished before the image is turned into a pixmap.
    painter.end();
    Profile->setPixmap(QPixmap::fromImage(image));
    Profile->adjustSize();
}

// The typed text is cleaned before comparing, because the kept one was, so differences that
// cleaning removes do not count. With nothing kept an empty field is no change, but emptying a
// kept conclusion is one, and can be kept as a new, empty version.
bool TExaminationWindow::ConclusionChanged() const
{
    const QString kept = FExamination.Current() ? FExamination.Current()->Text : QString();
    return CleanConclusion(Conclusion->toPlainText()) != kept;
}

void TExaminationWindow::UpdateConclusionButtons()
{
    ButtonZapiszWnioski->setEnabled(FExamination.Anchor() && ConclusionChanged());
    // A single version is already the one in the window, so earlier ones exist only from the
    // second on.
    ButtonPoprzednie->setEnabled(FExamination.Conclusions.size() > 1);
}

// Having nothing to keep counts as success, so false means only that keeping failed and
// ConclusionSettled can pass the result straight on. After a failure the typed text stays in the
// field for another try.
bool TExaminationWindow::KeepConclusion()
{
    const TJournalRun* anchor = FExamination.Anchor();
    if (!anchor || !ConclusionChanged())
        return true;
    try {
        const TConclusion kept = FServices.Keep(*anchor, Conclusion->toPlainText());
        // The returned conclusion joins the list at once, without reading the examination again;
        // the lines below rely on Current finding one.
        FExamination.Conclusions = MergeConclusions(FExamination.Conclusions, {kept});
    } catch (const std::runtime_error& error) {
        QMessageBox::warning(this, "Karta badania", QString::fromStdString(error.what()));
        return false;
    }
    // As kept: cleaned.
    Conclusion->setPlainText(FExamination.Current()->Text);
    Show();
    return true;
}

// Saving passes on KeepConclusion's result, so a failed save stops the printing or closing just as
// Cancel does. Discarding leaves the typed text in the field: a sheet printed then carries the
// kept conclusion, and the next output asks again.
bool TExaminationWindow::ConclusionSettled(const QString& question)
{
    if (!FExamination.Anchor() || !ConclusionChanged())
        return true;
    QMessageBox box(QMessageBox::Question, "Karta badania", question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return KeepConclusion();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void TExaminationWindow::closeEvent(QCloseEvent* event)
{
    bool settled = true;
    TApplication::Guarded([&] { settled = ConclusionSettled("Wnioski nie są zapisane. Zapisać je?"); });
    if (!settled) {
        // An ignored event keeps the window open with the typed text; an accepted one leads to its
        // deletion.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// editingFinished also comes when the field merely loses focus, so an unchanged name returns
// before the preferences are written. SaveLaboratoryName cleans the name in place, and the field
// then shows the cleaned one, even when writing failed.
void TExaminationWindow::LaboratoryEdited()
{
    QString name = Laboratory->text();
    if (name == LaboratoryName())
        return;
    if (!SaveLaboratoryName(name))
        Shown->setText("Nie można zapisać nazwy pracowni w pliku preferencji.");
    Laboratory->setText(name);
}

void TExaminationWindow::PoprzednieClick()
{
    QStringList versions;
    // The newest version stands last in the list, so it is walked backwards. An empty text is a
    // version that cleared the conclusion, and is shown in words.
    for (auto conclusion = FExamination.Conclusions.rbegin(); conclusion != FExamination.Conclusions.rend();
         ++conclusion)
        versions << ConclusionMadeText(*conclusion) + ":\n" +
                        (conclusion->Text.isEmpty() ? QString("(wnioski usunięte)") : conclusion->Text);
    QDialog dialog(this);
    dialog.setObjectName("ConclusionTrail");
    dialog.setWindowTitle("Wnioski: wszystkie wersje, od najnowszej");
    SetHelpSection(&dialog, "karta-badania");
    auto* text = new QPlainTextEdit(versions.join("\n\n"), &dialog);
    text->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button has the reject role, so it is rejected, not accepted, that ends the dialog.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(600, 400);
    dialog.exec();
}

// The subject goes through FileNamePiece before it becomes part of a file name, and the day is
// written year first, so one subject's files sort by date.
QString TExaminationWindow::FileName(const QString& suffix) const
{
    return QString("karta-badania-%1-%2.%3")
        .arg(FileNamePiece(Sheet().Subject), FExamination.Key.Day.toString("yyyy-MM-dd"), suffix);
}

void TExaminationWindow::DrukujClick()
{
    if (!ConclusionSettled("Wnioski nie są zapisane, a karta pokazuje tylko zapisane. Zapisać je przed drukowaniem?"))
        return;
    // Taken only after the question, since answering it with Save changes the conclusion. The
    // lambda holds its own copy, so an examination loaded while the dialog is open does not alter
    // what is printed.
    const TExaminationSheet sheet = Sheet();
    FServices.Print(this, "Drukuj kartę badania", [sheet](QPrinter& printer) { PrintExaminationSheet(printer, sheet); });
}

void TExaminationWindow::PdfClick()
{
    if (!ConclusionSettled("Wnioski nie są zapisane, a karta pokazuje tylko zapisane. Zapisać je przed zapisaniem "
                           "karty?"))
        return;
    const TExaminationSheet sheet = Sheet();
    // The PDF is made only when Save calls the function. There is one filter, so the number of the
    // chosen one is not needed.
    FServices.Save(this, "Zapisz kartę badania jako PDF", FileName("pdf"), {"PDF (*.pdf)"}, [sheet](int) {
        return PdfOf([&](QPrinter& printer) { PrintExaminationSheet(printer, sheet); });
    });
}

void TExaminationWindow::ExcelClick()
{
    if (!ConclusionSettled("Wnioski nie są zapisane, a karta pokazuje tylko zapisane. Zapisać je przed zapisaniem "
                           "karty?"))
        return;
    // Both copies are taken together because ExaminationWorkbook matches their runs by position; a
    // reload between them could leave them with different runs.
    const TExamination examination = FExamination;
    const TExaminationSheet sheet = Sheet();
    FServices.Save(this, "Zapisz kartę badania jako Excel", FileName("xlsx"), {"Skoroszyt Excel (*.xlsx)"},
                   [examination, sheet](int) { return ExaminationWorkbook(examination, sheet); });
}
