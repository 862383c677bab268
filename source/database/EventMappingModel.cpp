#include "database/EventMappingModel.h"

EventMappingModel::EventMappingModel(int rowId) : DbModel(rowId, "EventMappings", "EventMappingID") {}
