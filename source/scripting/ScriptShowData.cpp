#include "scripting/ScriptShowData.h"

std::vector<unsigned> ScriptShowData::groupDeviceNumbers(int)
{
    return {};
}

bool ScriptShowData::deviceHasDimmer(int)
{
    return false;
}
