#pragma once

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

// A throw-away folder with a new show open and the starter fixture library attached,
// as the program has them. Declared before what uses the show, it closes the show and
// deletes the folder after that has gone.
class BenchShowFolder
{
public:
    explicit BenchShowFolder(const char* name) : root(uniqueTempFolder(name))
    {
        root.createDirectory();
        const auto library = root.getChildFile("Fixtures.omb");
        createStarterFixtureLibrary(library);
        ShowSchema::createNewShow(root.getChildFile("Bench.omb"));
        TalvoDatabase::getInstance()->execQuery("ATTACH DATABASE ? AS Fixtures", {library.getFullPathName()});
    }
    ~BenchShowFolder()
    {
        TalvoDatabase::deleteInstance();
        root.deleteRecursively();
    }
    BenchShowFolder(const BenchShowFolder&) = delete;
    BenchShowFolder& operator=(const BenchShowFolder&) = delete;

    const juce::File root;
};
