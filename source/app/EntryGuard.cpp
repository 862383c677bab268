/*
 * Runs a callback and turns database errors and standard exceptions into one console line and a
 * false result; an exception of another type still reaches the caller.
 */
#include "app/EntryGuard.h"

#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "database/CppSQLite3.h"

#include <exception>

bool EntryGuard::run(const char* entry, const std::function<void()>& work)
{
    try
    {
        work();
        return true;
    }
    catch (const CppSQLite3Exception& error)
    {
        TermMsg("Error: " + textFromCString(entry) + ": " + error.errorText());
    }
    catch (const std::exception& error)
    {
        TermMsg("Error: " + textFromCString(entry) + ": " + textFromCString(error.what()));
    }
    return false;
}
