/*
 * Turns the cues of a list into parallel arrays, one text array per column plus cue ids and three
 * general times, which share the row as index. Wheel turns change only these arrays and mark the
 * time as pending; writeWheelEdits later stores the pending ones together. A rebuild replaces
 * everything from the cues, so turns still pending then are lost. Category timings take a separate
 * path, straight from the cues into a SnapshotCuelist.
 */
#include "cuelists/CueTableRows.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"

#include <algorithm>
#include <cmath>

// Empties the columns but keeps their number, as text() indexes them by column id.
// toldWheelStopped stays, so a rebuild while the wheel is turning does not bring its message
// again.
void CueTableRows::clear()
{
    for (auto& column : cellTexts)
        column.clear();
    cueIds.clear();
    fadeIn.clear();
    hold.clear();
    fadeOut.clear();
}

void CueTableRows::rebuild(const std::vector<CueModel>& cues)
{
    clear();
    for (const auto& cue : cues)
    {
        // Each column must gain one text per cue, or its rows would no longer match cueIds.
        cellTexts[0].add(cue.getNumberAsText());
        cellTexts[1].add(cue.getLook().getStringField("Name"));
        cellTexts[2].add(cue.getName());
        juce::StringArray triggers;
        for (const auto& t : cue.getTriggers())
            triggers.add(t.getTriggerAsText());
        cellTexts[3].add(triggers.isEmpty() ? TRANS("none") : triggers.joinIntoString(" | "));
        cellTexts[4].add(cue.getFinishAction() == 0 ? TRANS("Run next cue") : TRANS("Stop cuelist"));
        const auto timings = cue.getTimings();
        for (int id = CueTableColumns::fadeIn; id <= CueTableColumns::numColumns; ++id)
        {
            const auto it = timings.find(CueTableColumns::dbColumn(id));
            const float v = it != timings.end() ? it->second : 0.0f;
            cellTexts[(size_t)id - 1].add(
                CueTableColumns::timingText(v, CueTableColumns::timingPart(id) == 2));
        }
        cueIds.push_back(cue.id);
        // A time missing from the map counts as 0, as in the cell texts above.
        const auto stored = [&](const char* column) {
            return Turned{timings.count(column) ? timings.at(column) : 0.0f, false};
        };
        fadeIn.push_back(stored("FadeInTime"));
        fadeOut.push_back(stored("FadeOutTime"));
        hold.push_back(stored("HoldTime"));
    }
}

bool CueTableRows::containsCue(int id) const
{
    return std::find(cueIds.begin(), cueIds.end(), id) != cueIds.end();
}

juce::String CueTableRows::text(int row, int columnId) const
{
    if (columnId < 1 || columnId > CueTableColumns::numColumns)
        return {};
    const auto& texts = cellTexts[(size_t)columnId - 1];
    return row >= 0 && row < texts.size() ? texts[row] : juce::String();
}

// The pointer goes into the row vectors: the next clear or rebuild invalidates it.
CueTableRows::Turned* CueTableRows::turnedTime(int row, int columnId)
{
    if (row < 0 || row >= size())
        return nullptr;
    if (columnId == CueTableColumns::fadeIn)
        return &fadeIn[(size_t)row];
    if (columnId == CueTableColumns::hold)
        return &hold[(size_t)row];
    if (columnId == CueTableColumns::fadeOut)
        return &fadeOut[(size_t)row];
    return nullptr;
}

void CueTableRows::turnWheel(const std::vector<int>& rows, int columnId, float step)
{
    bool stopped = false;
    // turnOne stands first: after `stopped ||` the rows behind the first one held would not be
    // turned.
    for (const int row : rows)
        stopped = turnOne(row, columnId, step) || stopped;
    // Said once while the wheel keeps turning against the end, not at every notch.
    if (stopped && !toldWheelStopped)
        TermMsg(TRANS("[Cuelist] A cue time is at most $1 s; it stays there")
                    .replace("$1", juce::String((int)CueModel::maxTimeSeconds)));
    // A turn that holds no row at the maximum arms the message again.
    toldWheelStopped = stopped;
}

bool CueTableRows::turnOne(int row, int columnId, float step)
{
    auto* t = turnedTime(row, columnId);
    if (t == nullptr)
        return false;
    const float turned = t->value + step;
    if (std::isnan(turned))
        return false;
    // Held to 0 .. a day, as every reader of the stored time holds it.
    t->value = (float)CueModel::heldSeconds(turned, false);
    cellTexts[(size_t)columnId - 1].set(row, juce::String(t->value, 2));
    t->pending = true;
    // Only the upper end counts: 0.3 turned by -0.5 gives -0.2, is held at 0 and returns false.
    return turned > t->value;
}

void CueTableRows::writeWheelEdits()
{
    auto& db = *TalvoDatabase::getInstance();
    db.startTransaction();
    for (size_t r = 0; r < cueIds.size(); ++r)
    {
        // CuelistComponent::dbChanged answers dbChangeInterim with a timings-only sync, which
        // updates the layer's cuelist instead of rendering it anew.
        CueModel cue(cueIds[r]);
        if (fadeIn[r].pending)
            cue.setFloatField("FadeInTime", fadeIn[r].value, dbChangeInterim);
        if (hold[r].pending)
            cue.setFloatField("HoldTime", hold[r].value, dbChangeInterim);
        if (fadeOut[r].pending)
            cue.setFloatField("FadeOutTime", fadeOut[r].value, dbChangeInterim);
        fadeIn[r].pending = hold[r].pending = fadeOut[r].pending = false;
    }
    db.endTransaction();
}

void CueTableRows::copyCategoryTimings(const std::vector<CueModel>& cues, SnapshotCuelist& list)
{
    // Cues are paired by position, not id, so both lists must be in the same order; surplus cues
    // of the longer one are left out.
    for (size_t i = 0; i < list.cues.size() && i < cues.size(); ++i)
    {
        const auto timings = cues[i].getCategoryTimings();
        auto& entries = list.cues[i].timings;
        entries.resize((size_t)numChannelCategories);
        for (int c = 0; c < numChannelCategories; ++c)
        {
            const auto& t = timings[(size_t)c];
            entries[(size_t)c] = {c, t.inMs, t.holdMs, t.outMs, t.timed ? 1 : 0};
        }
    }
}
