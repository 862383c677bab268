/*
 * Reads the library from the database into a nested listing, with one query for the manufacturers,
 * one per manufacturer for its fixtures and one per fixture for its modes.
 */
#include "windows/FixtureLibraryListing.h"

#include "database/TalvoDatabase.h"

std::vector<FixtureLibraryListing::Manufacturer> FixtureLibraryListing::read()
{
    auto& db = *TalvoDatabase::getInstance();
    struct Named
    {
        int id;
        juce::String name;
    };
    // Columns are read by position, so each SELECT below has to name the id first and the name
    // second. An id that is null becomes 0.
    auto named = [](const CppSQLite3Query& q) { return Named{q.getIntField(0, 0), q.getTextField(1)}; };

    std::vector<Manufacturer> listing;
    for (const auto& m :
         db.readRows<Named>("SELECT ManufacturerID,Name FROM FdManufacturers ORDER BY Name", {}, named))
    {
        Manufacturer manufacturer{m.name, {}};
        for (const auto& f : db.readRows<Named>(
                 "SELECT FixtureID,Name FROM FdFixtures WHERE ManufacturerID=? ORDER BY FixtureID", {m.id},
                 named))
        {
            Fixture fixture{f.name, {}};
            for (const auto& mode :
                 db.readRows<Named>("SELECT FixtureModeID,Name FROM FdFixtureModes WHERE FixtureID=? "
                                    "ORDER BY FixtureModeID",
                                    {f.id}, named))
                fixture.modes.push_back({mode.id, mode.name});
            // A fixture without modes is still listed, with an empty mode list, and is enough to
            // keep its manufacturer.
            manufacturer.fixtures.push_back(std::move(fixture));
        }
        if (!manufacturer.fixtures.empty())
            listing.push_back(std::move(manufacturer));
    }
    return listing;
}
