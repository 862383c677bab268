#pragma once

#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"

#include <juce_core/juce_core.h>

// Writes a new show file with `dimmers` dimmers patched from channel 1, sent by
// Art-Net to 127.0.0.1 (a show with no output asks about its hardware), and runs the
// extra statements on it, for a program started by the test; false when any step
// failed. The test's own connection is closed again.
inline bool makePatchedShow(const juce::File& show, int dimmers, const juce::StringArray& extraSql = {})
{
    if (!ShowSchema::createNewShow(show))
        return false;
    auto* db = TalvoDatabase::getInstance();
    bool ok = true;
    for (int i = 0; i < dimmers; ++i)
        ok = db->execDML("INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                         "DeviceNumber) VALUES(-1, 'Dim" +
                         juce::String(i + 1) + "', 0, " + juce::String(i) + ", " + juce::String(i + 1) +
                         ")") &&
             ok;
    ok = db->execDML("INSERT INTO Things(Name, Value) VALUES('DmxOutput', 'ARTNET|1|6454|127.0.0.1|0|0')") &&
         ok;
    for (const auto& sql : extraSql)
        ok = db->execDML(sql) && ok;
    ShowFile::closeShow();
    TalvoDatabase::deleteInstance();
    return ok;
}

// Files the open sequence refuses, as a mistyped path or an old copy names them; each
// false when it could not be written.
inline bool makeNotAShow(const juce::File& file)
{
    return file.replaceWithText("not a show\n");
}
inline bool makeNewerSchemaShow(const juce::File& show)
{
    return makePatchedShow(show, 1, {"UPDATE Things SET Value='99' WHERE Name='SchemaVersion'"});
}
inline bool makeShowWithoutSchemaVersion(const juce::File& show)
{
    return makePatchedShow(show, 1, {"DELETE FROM Things WHERE Name='SchemaVersion'"});
}
