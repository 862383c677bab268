#include "database/TriggerModel.h"

TriggerModel::TriggerModel(int rowId) : DbModel(rowId, "Triggers", "TriggerID") {}
