/*
 * Binds the shared row access of DbModel to the EffectParameters table.
 */
#include "database/EffectParameterModel.h"

EffectParameterModel::EffectParameterModel(int rowId)
    : DbModel(rowId, "EffectParameters", "EffectParameterID")
{
}
