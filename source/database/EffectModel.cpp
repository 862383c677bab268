#include "database/EffectModel.h"

EffectModel::EffectModel(int rowId) : DbModel(rowId, "Effects", "EffectID") {}
