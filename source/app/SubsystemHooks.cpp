#include "app/SubsystemHooks.h"

#include "app/ShellHooks.h"
#include "ui/StoredSettings.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/OnlineFixtureDb.h"
#include "scripting/PythonEngine.h"

namespace
{
bool databaseIsOpen()
{
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    return db != nullptr && db->isOpen;
}
} // namespace

void installSubsystemHooks()
{
    // The online fixture library's address can be moved to another server.
    const auto fixtureServer = settingsProps().getValue("fixtureServerUrl");
    if (fixtureServer.isNotEmpty())
        OnlineFixtureDb::setUrlBase(fixtureServer);

    auto& hooks = shellHooks();
    hooks.isShowOpen = databaseIsOpen;
    // Asked only while a show is open, and an open show has its engine running.
    hooks.engineLayerCount = [] { return static_cast<int>(DmxEngine::instance()->getLayers().size()); };
    hooks.stopEngineThread = [](int timeoutMs)
    {
        if (databaseIsOpen())
            DmxEngine::instance()->stopThread(timeoutMs);
    };
    hooks.deletePythonEngine = [] { PythonEngine::deleteInstance(); };
    hooks.deleteDmxEngine = [] { DmxEngine::deleteInstance(); }; // stops its thread first
    hooks.deleteShowDatabase = [] { TalvoDatabase::deleteInstance(); };
    // The engine is gone by now; the factory must not bring it back to lower its flag.
    hooks.deleteFixtureProxyFactory = [] { FixtureProxyFactory::deleteInstance(false); };
}
