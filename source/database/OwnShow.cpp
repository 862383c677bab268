/*
 * Remembers the show generation at construction; opening or closing a show raises it, so a later
 * mismatch means another show.
 */
#include "database/OwnShow.h"

#include "database/ShowFile.h"
#include "database/TalvoDatabase.h"

OwnShow::OwnShow() : generation(ShowFile::generation()) {}

bool OwnShow::isOpen() const
{
    auto* database = TalvoDatabase::getInstanceWithoutCreating();
    return database != nullptr && database->isOpen && ShowFile::generation() == generation;
}
