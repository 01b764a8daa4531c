/*
 * Passes a cart's saving and loading to CartRecord, which gets the whole cart.
 */
#include "cart/cartclass.h"

#include "rackfile/cartrecord.h"

void CartClass::WriteCartDataToFile(BigEndianWriter& stream) const
{
    CartRecord::Write(*this, stream);
}

void CartClass::ReadCartDataFromFile(BigEndianReader& stream)
{
    CartRecord::Read(*this, stream);
}
