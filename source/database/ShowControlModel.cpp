#include "database/ShowControlModel.h"

ShowControlModel::ShowControlModel(int rowId) : DbModel(rowId, "ShowControls", "ShowControlID") {}
