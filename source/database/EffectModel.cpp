/*
 * Binds a model to its Effects row and fetches that effect's parameters by id, leaving their
 * columns to later reads.
 */
#include "database/EffectModel.h"

#include "database/TalvoDatabase.h"

EffectModel::EffectModel(int rowId) : DbModel(rowId, "Effects", "EffectID") {}

std::vector<EffectParameterModel> EffectModel::getEffectParameters() const
{
    return TalvoDatabase::getInstance()->getModels<EffectParameterModel>(
        "SELECT EffectParameterID FROM EffectParameters WHERE EffectID = ? ORDER BY ParamOrder", {id});
}
