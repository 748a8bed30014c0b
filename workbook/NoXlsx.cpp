/*
 * Stands in for the workbook class where libxlsxwriter is absent. The constructor always throws,
 * so no book comes to exist and the bodies after it do no work; they let the same callers link
 * unchanged.
 */
#include <stdexcept>

#include "Xlsx.h"

// A build without libxlsxwriter: every workbook is refused, with why.

struct TXlsxBook::TState {};

bool TXlsxBook::Available()
{
    return false;
}

TXlsxBook::TXlsxBook()
{
    throw std::runtime_error(
        "Ta wersja programu nie zapisuje skoroszytów Excel (zbudowano ją bez biblioteki "
        "libxlsxwriter); zapisz wyniki jako CSV");
}

// Defined here, where TState is complete, as unique_ptr needs to delete it.
TXlsxBook::~TXlsxBook() = default;

TXlsxBook::TSheet TXlsxBook::AddSheet(const QString&)
{
    return TSheet(*this, nullptr);
}

QByteArray TXlsxBook::Close()
{
    return {};
}

void TXlsxBook::TSheet::Text(int, int, const QString&, TStyle) {}
void TXlsxBook::TSheet::Number(int, int, double, TStyle) {}
void TXlsxBook::TSheet::Moment(int, int, const QDateTime&) {}
void TXlsxBook::TSheet::Header(int, const QStringList&) {}
void TXlsxBook::TSheet::Width(int, int, double) {}
void TXlsxBook::TSheet::FreezeAndFilter(int, int, int) {}
