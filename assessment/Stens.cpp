/*
 * Sorts a sten into one of three bands and gives the band's word in Polish.
 */
#include "Stens.h"

TBand BandOfSten(int sten)
{
    return sten <= 3 ? TBand::Low : sten <= 7 ? TBand::Average : TBand::High;
}

std::string_view BandWord(TBand band)
{
    switch (band) {
    case TBand::Low: return "niski";
    case TBand::Average: return "przeciętny";
    case TBand::High: return "wysoki";
    }
    return {};
}
