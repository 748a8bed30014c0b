#include "ChartDrawing.h"
#include "Session.h"
#include "UnitForm.h"

void TForm1::BtnWYKClick()
{
    ShowPage(PanelWYK);
    DrawChart();
}

const QImage& TForm1::DrawChart()
{
    const TShownTable& table = FSession->Table();
    std::vector<std::string> times;
    for (const QString& time : table.Times)
        times.push_back(time.toStdString());
    // Whatever fails, the page shows what was drawn up to the failure.
    const auto repaint = qScopeGuard([this] { ImageWykres->update(); });
    ::DrawChart(ImageWykres->Picture(), times, table.Mean.toStdString(), table.Longest.toStdString());
    return ImageWykres->Picture();
}
