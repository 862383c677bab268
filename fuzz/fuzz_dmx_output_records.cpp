// The show's "DmxOutput" rows (Art-Net nodes, USB interfaces): each input line is
// one row, read as the engine reads it. A record written back as text must read
// as the same record.
#include "ShowRows.h"

#include "database/ThingModel.h"
#include "engine/DmxOutputRecord.h"

namespace
{
bool sameRecord(const DmxOutputRecord& a, const DmxOutputRecord& b)
{
    return a.kind == b.kind && a.universeMask == b.universeMask && a.port == b.port &&
           a.nodeAddress == b.nodeAddress && a.physical == b.physical && a.startUniverse == b.startUniverse &&
           a.serialNumber == b.serialNumber && a.midiEnabled == b.midiEnabled;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    ShowRows::openShow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShowRows::store("DmxOutput", data, size);
    for (const auto& row : ThingModel().getThings("DmxOutput"))
    {
        const auto record = DmxOutputRecord::read(row);
        if (record.kind == DmxOutputRecord::Kind::none)
            continue;
        const auto text = record.toRecordText();
        const auto again = DmxOutputRecord::read(juce::String(record.thingId) + "|" + text);
        if (!sameRecord(record, again))
            FuzzSupport::fail("record does not read back", row + " -> " + text);
    }
    takePendingConsoleText();
    return 0;
}
