/*
 * Binds palette references to their table and key; DbModel does the rest.
 */
#include "database/CuesHavePalettesModel.h"

CuesHavePalettesModel::CuesHavePalettesModel(int rowId) : DbModel(rowId, "CuesHavePalettes", "UniqueID") {}
