#include "ReadCom.h"

#include "Seriall_Unit.h"
#include "UnitForm.h"

void TReadCom::Execute()
{
    Form1->FSerial->ReadResults();
}
