#include "database/EffectModel.h"

#include "database/TalvoDatabase.h"

EffectModel::EffectModel(int rowId) : DbModel(rowId, "Effects", "EffectID") {}

std::vector<EffectParameterModel> EffectModel::getEffectParameters() const
{
    std::vector<EffectParameterModel> parameters;
    for (int parameterId : TalvoDatabase::getInstance()->getIdList(
             "SELECT EffectParameterID FROM EffectParameters WHERE EffectID = ? ORDER BY ParamOrder", {id}))
        parameters.emplace_back(parameterId);
    return parameters;
}
