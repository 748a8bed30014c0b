#include "ChartDrawing.h"
#include "UnitForm.h"

void TForm1::BtnWYKClick()
{
    HideAllPanels();
    PanelWYK->show();

    std::vector<std::string> times;
    for (int row = 1; row < StringGridWYN->RowCount(); ++row)
        times.push_back(StringGridWYN->Cell(1, row).toStdString());
    // Whatever fails, the page shows what was drawn up to the failure.
    const auto repaint = qScopeGuard([this] { ImageWykres->update(); });
    DrawChart(ImageWykres->Picture(), times, LabelSredCzas->text().toStdString(), LabelMaxCzas->text().toStdString());
}
