#pragma once

#include <vector>

// The cells a chain of radio buttons steps through, as the chain sees them.
class ChainCells
{
public:
    virtual ~ChainCells() = default;
    virtual int cellCount() const = 0;
    // The cell's radio group: 1 or more, else no group.
    virtual int groupOf(int cell) const = 0;
    virtual bool matches(int cell) const = 0;
    virtual bool isLit(int cell) const = 0;
    // Sets the lit state as a click would: starting a cell stops the rest of its group.
    virtual void setLit(int cell, bool lit) = 0;
};

// Cells of one radio group that share a trigger form a chain: each press of the
// trigger lights the next of them in list order, past the last one all go dark.
// Groups of a single cell are no chain.
namespace RadioChain
{
// The groups held by two cells or more, in the order their second cell comes.
std::vector<int> chainGroups(const ChainCells& cells);

// Steps every chain the event reaches. pressed: a key press, a note-on or a controller
// above 64 (a release steps nothing). noteOffDarkens: an unlatched MIDI note-off, which
// puts out a lit matching cell. Returns the cells the chains handled (every cell of a
// group once per matching cell of it), which the caller then leaves alone.
std::vector<int> fire(ChainCells& cells, bool pressed, bool noteOffDarkens);
} // namespace RadioChain
