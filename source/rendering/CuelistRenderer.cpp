/*
 * Builds a playback record from a stored cuelist by walking its cues in order: each look is
 * rendered through the one LookRenderer member, and the cue's texts, id, timings, finish action
 * and triggers are copied beside it. All of it happens inside one database transaction, so a stop
 * request leaves the loop rather than the method and the transaction is still closed.
 */
#include "rendering/CuelistRenderer.h"

#include "database/TalvoDatabase.h"

CuelistRenderer::CuelistRenderer(DmxEngine* engine) : looks(engine) {}

SnapshotCuelist CuelistRenderer::renderCuelist(const CuelistModel& cuelist, const std::function<bool()>& stop)
{
    // One read transaction over the whole render, as for a single look.
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    SnapshotCuelist record;
    record.name = cuelist.getName().toStdString();
    for (const auto& cue : cuelist.getCues())
    {
        if (stop && stop())
            break;
        record.cues.push_back(renderCue(cue));
    }
    database->endTransaction();
    return record;
}

SnapshotCue CuelistRenderer::renderCue(const CueModel& cue)
{
    SnapshotCue record;
    record.layer = looks.renderLook(cue.getLook());
    record.name = cue.getName().toStdString();
    record.number = cue.getNumberAsText().toStdString();
    record.id = cue.id;
    const auto timings = cue.getCategoryTimings();
    // The shorter list sets the count, so a category the cue does not supply keeps the record's
    // defaults.
    for (size_t category = 0; category < timings.size() && category < record.timings.size(); ++category)
    {
        auto& entry = record.timings[category];
        entry.inMs = timings[category].inMs;
        entry.holdMs = timings[category].holdMs;
        entry.outMs = timings[category].outMs;
        entry.timed = timings[category].timed ? 1 : 0;
    }
    record.finishAction = cue.getFinishAction();
    addTriggers(record, cue);
    return record;
}

void CuelistRenderer::addTriggers(SnapshotCue& record, const CueModel& cue)
{
    for (const auto& trigger : cue.getTriggers())
    {
        SnapshotCueTrigger entry;
        entry.source = trigger.getIntField("Source");
        // A handled source breaks out to the push below, while the default's continue acts on the
        // loop and drops the entry.
        switch (entry.source)
        {
        case 1:
            entry.key = trigger.getKeyboardTriggerParam();
            break;
        case 2:
            entry.midi = trigger.getMidiTriggerParam();
            break;
        case 6:
            // Copying the entry into the record shares this one const object.
            entry.wing = std::make_shared<const TalvoEventWing>(trigger.getWingTriggerParam());
            break;
        default:
            continue; // audio, delay, clock and wing-model triggers never reach a layer
        }
        record.triggers.push_back(entry);
    }
}
