/*
 * Keeps the program's single hook table, built on first use, and answers for empty entries.
 */
#include "app/ShellHooks.h"

ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

bool shellShowIsOpen()
{
    auto& h = shellHooks();
    return h.isShowOpen ? h.isShowOpen() : false;
}

int shellEngineLayerCount()
{
    auto& h = shellHooks();
    return h.engineLayerCount ? h.engineLayerCount() : 0;
}
