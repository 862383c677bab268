/*
 * Advances groups of radio cells on a trigger. fire asks chainGroups which groups hold at least
 * two cells, then walks each of those in list order through ChainCells, lighting or darkening the
 * cells that match.
 */
#include "showcontrol/RadioChain.h"

#include <algorithm>
#include <map>

namespace RadioChain
{
std::vector<int> chainGroups(const ChainCells& cells)
{
    std::map<int, int> seen;
    std::vector<int> groups;
    for (int i = 0; i < cells.cellCount(); ++i)
    {
        const int g = cells.groupOf(i);
        if (g < 1)
            continue;
        // Testing for exactly 2 adds a group once, however many more cells it has.
        if (++seen[g] == 2)
            groups.push_back(g);
    }
    return groups;
}

std::vector<int> fire(ChainCells& cells, bool pressed, bool noteOffDarkens)
{
    std::vector<int> handled;
    const int n = cells.cellCount();
    for (int group : chainGroups(cells))
    {
        int first = -1, lastOn = -1;
        bool fired = false;
        for (int i = 0; i < n; ++i)
        {
            if (cells.groupOf(i) != group || !cells.matches(i))
                continue;
            if (first < 0)
                first = i;
            for (int j = 0; j < n; ++j)
                if (cells.groupOf(j) == group)
                    handled.push_back(j);
            if (!cells.isLit(i))
                continue;
            if (noteOffDarkens)
                cells.setLit(i, false);
            lastOn = i;
            if (!pressed)
                continue;
            // With matching cells 0, 1 and 2 and cell 1 lit, a press lights 2. With cell 2 lit no
            // next one is found, so the code after the walk darkens it.
            int next = i + 1;
            while (next < n && !(cells.groupOf(next) == group && cells.matches(next)))
                ++next;
            if (next < n)
            {
                cells.setLit(next, true);
                fired = true;
                // Stepping over the newly lit cell keeps the same press from moving the chain
                // twice.
                i = next; // the walk goes on after it
            }
        }
        if (pressed && lastOn < 0 && first >= 0)
            cells.setLit(first, true);
        else if (!fired && pressed && lastOn >= 0)
            cells.setLit(lastOn, false);
    }
    return handled;
}
} // namespace RadioChain
