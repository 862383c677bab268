#pragma once

#include "database/DbModel.h"

#include <vector>

// One row of Groups: an ordered set of device numbers (its GroupDevices rows). Library
// groups are named and numbered; private groups hold the devices of one tweak.
class GroupModel : public DbModel
{
public:
    // Names the row; id -1 first inserts a new empty private group and names that.
    explicit GroupModel(int id = 0);
    // Names the group of an id read from the show. An id below 1 (a damaged or edited
    // file) names no group, never a new one: reading a look writes nothing.
    static GroupModel stored(int id);

    // Creates a group with its devices in one transaction; number -1 takes one above the
    // highest library group number (TalvoDatabase::numberForNew). False, with id 0 and
    // nothing reported, when a statement failed or no number was left (then nothing
    // was stored).
    bool createGroup(bool isLibraryGroup, const juce::String& name, const juce::String& folder,
                     const std::vector<unsigned>& deviceNumbers, int number);
    // Replaces the device list in one transaction; on failure the old list stays.
    bool overwriteGroupDevices(const std::vector<unsigned>& deviceNumbers);
    // Adds device rows with OrderInGroup 0, 1, 2 ... in list order, beside any the
    // group has (so meant for an empty group). No transaction, no report.
    void appendDevices(const std::vector<unsigned>& deviceNumbers);
    // Deletes the devices, then the group, in one transaction: a group that a tweak or a
    // palette link still uses is refused whole and keeps its devices.
    bool deleteGroup();

    // Point the model at the first group of that name (private groups too), or the
    // library group of that number; false leaves the id as it was. Rows keyed below 1
    // are never named (see stored).
    bool findGroupByName(const juce::String& name);
    bool findGroupByNumber(int number);

    int getIsLibraryGroup() const;
    juce::String getName() const;
    std::vector<unsigned> getDeviceNumbers() const;
    std::vector<unsigned> getGroupDeviceNumbers() const { return getDeviceNumbers(); }
    // A library group's name, else its device numbers: "1/3,5,7/8".
    juce::String getAsText() const;

    // Device numbers in order, runs of two or more consecutive numbers as "first/last".
    static juce::String formatDeviceNumbers(const std::vector<unsigned>& deviceNumbers);
};
