#include "commandline/CommandExecution.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "commandline/CommandGrammar.h"
#include "database/GroupModel.h"
#include "database/TalvoChannelCategory.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "engine/LiveOutputLayer.h"
#include "fixtures/FixtureProxyFactory.h"

#include <map>

CommandExecution::CommandExecution(CommandContext& c, CommandState& s, DmxEngine& e, juce::File macros)
    : context(c), state(s), engine(e), macrosFolder(std::move(macros))
{
}

bool CommandExecution::refuseWithoutShow(CommandContext& context, const juce::String& line)
{
    // Refused as the main window's buttons refuse: every command works on a show.
    if (context.showIsOpen())
        return false;
    if (line.trim().isNotEmpty())
        PromptService::showMessage(juce::translate("No show found!"),
                                   juce::translate("Open or create a show first (from the File menu), "
                                                   "or drag a show file onto the main window."));
    return true;
}

void CommandExecution::logError(const juce::String& text)
{
    TermMsg(text, true);
    reported = true;
}

void CommandExecution::showError(const juce::String& text)
{
    PromptService::showMessage(juce::translate("Error"), text);
    reported = true;
}

bool CommandExecution::refusedProgrammer()
{
    reported = true; // its box said why
    return false;
}

bool CommandExecution::execute(const juce::String& line)
{
    if (refuseWithoutShow(context, line))
        return false;
    reported = false;
    const int parseMessages = state.messagesLogged;
    const bool result = carryOut(line);
    // A line that ran nothing says so, unless it said why already or only selected.
    if (!result && !reported && state.messagesLogged == parseMessages && line.trim().isNotEmpty() &&
        !isSelectionOnly(line))
        logError(juce::translate("Error: command '$1' not carried out").replace("$1", line));
    // Whatever happened, the Device Browser ends up with the devices the line typed
    // (none for a group or no devices at all). An effect line names no devices: it
    // works on the selection there, which keeps the new effect's controls shown. A
    // highlight lights the selection its line made, a group's devices too, and keeps
    // it lit until the next selection: an empty list here would put it out at once.
    if (context.isDeviceBrowserOpen() && state.commandType != CmdFx && state.commandType != CmdHighlight)
        context.selectDevicesByNumber(std::vector<uint32_t>(state.deviceNumbers));
    return result;
}

bool CommandExecution::carryOut(const juce::String& line)
{
    const bool parsed = state.parseLine(line);
    // What the parse found wrong with the line's names and numbers is said now, once:
    // typing only showed it in the prompt.
    const int parseMessages = state.logParseMessages();
    if (!parsed)
    {
        // A device list or group alone keeps what it selected, silently; a group that
        // is not there has said so. Anything more the grammar refuses is reported,
        // whatever its first part selected.
        const bool selectionOnly = isSelectionOnly(line);
        if (!selectionOnly || (state.commandType != CmdSelection && parseMessages == 0))
            logError(juce::translate("Error: command '$1' not recognised").replace("$1", line));
        return false;
    }
    // A group, cue, palette or cuelist the line names was refused, and has said why:
    // the statement would act on something else (a level on what happens to be
    // selected), or on nothing.
    if (parseMessages > 0)
        return false;
    switch (state.commandType)
    {
    case CmdLevel:
        return setLevels();
    case CmdRecord:
        return record();
    case CmdHighlight:
        context.setHighlight(true);
        return true;
    case CmdFx:
        return startEffect();
    case CmdPark:
    case CmdUnpark:
        return parkOrUnpark();
    case CmdPatch:
        return patch();
    case CmdAdd:
        return addCue();
    default:
        return false;
    }
}

bool CommandExecution::setLevels()
{
    // Refused before the programmer opens: a refused line leaves the windows alone.
    // The programmer follows the Device Browser's selection; with the browser closed it
    // keeps the last one, which is not what the line names.
    if (!context.isDeviceBrowserOpen())
    {
        logError(juce::translate("Error: no devices selected: the Device Browser is closed"));
        return false;
    }
    if (context.selectedDeviceNumbers().empty())
    {
        logError(juce::translate("Error: no devices selected"));
        return false;
    }
    if (const auto error = state.levelError(); error.isNotEmpty())
    {
        logError(error);
        return false;
    }
    if (!context.openProgrammer())
        return refusedProgrammer();
    const auto fixtures = context.programmerFixtures();
    if (fixtures.empty())
        return true;

    auto* target = context.programmerLayer();
    std::vector<AttributeProxy*> taken;
    for (auto* fixture : fixtures)
    {
        for (const auto& attribute : fixture->attributes)
        {
            auto* simple = dynamic_cast<SimpleProxy*>(attribute.get());
            if (simple == nullptr || (simple->name != "Dimmer" && simple->category != channelCategoryDimmer))
                continue;
            if (target != nullptr && simple->universe >= 0 && simple->startChannel >= 0)
            {
                int current = 0;
                {
                    const juce::ScopedLock sl(engineCritSect);
                    current = target->getChannelVal(
                        static_cast<unsigned>(simple->engineChannel(simple->channelOffset)));
                }
                target->setChannelVal(static_cast<unsigned>(simple->universe),
                                      static_cast<unsigned>(simple->startChannel + simple->channelOffset),
                                      static_cast<unsigned char>(state.levelFor(current)));
            }
            // Recorded also when nothing could be written.
            taken.push_back(simple);
        }
    }
    auto& db = *TalvoDatabase::getInstance();
    // Observers hear of every stored dimmer at once.
    db.startTransaction();
    context.programmerAttributesChanged(taken);
    db.endTransaction();
    context.refreshProgrammer();
    return true;
}

bool CommandExecution::record()
{
    if (state.groupNumber != -1)
        return recordGroup("Group " + juce::String(state.groupNumber), state.groupNumber);
    if (state.groupName.isNotEmpty())
        return recordGroup(state.groupName, -1);
    // A closed window lets the case fall through to the ones after it, which do
    // not apply: nothing happens, and nothing is said.
    const bool programmer = context.isProgrammerOpen();
    if (programmer && (state.cueNumber != -1 || state.cueName.isNotEmpty()))
    {
        context.saveNewLook(state.cueNumber, state.cueName, false);
        return true;
    }
    if (programmer && (state.paletteNumber != -1 || state.paletteName.isNotEmpty()))
    {
        context.saveNewLook(state.paletteNumber, state.paletteName, true);
        return true;
    }
    if (context.isCuelistEditorOpen() && (state.cuelistNumber != -1 || state.cuelistName.isNotEmpty()))
        return context.saveNewCuelist(state.cuelistNumber, state.cuelistName);
    return false;
}

bool CommandExecution::recordGroup(const juce::String& name, int number)
{
    if (!context.isDeviceBrowserOpen())
        return false;
    // Checked again: the group may have been made since the line was typed.
    GroupModel existing;
    if (number != -1 ? existing.findGroupByNumber(number) : existing.findGroupByName(name))
        return false;
    const auto devices = context.selectedDeviceNumbers();
    GroupModel group;
    if (!group.createGroup(true, name, {}, std::vector<unsigned>(devices.begin(), devices.end()), number))
        return false;
    context.libraryChanged();
    return true;
}

bool CommandExecution::isSelectionOnly(const juce::String& line)
{
    const char* text = line.toRawUTF8();
    return parser::is_selection_only(text, text + line.getNumBytesAsUTF8());
}

juce::File CommandExecution::findEffectScript(const juce::File& macros, const juce::String& name,
                                              juce::String& error)
{
    const auto notFound = [&]
    {
        error = juce::translate("Effect '$1' not found").replace("$1", name);
        return juce::File();
    };
    // The name is matched literally: no folders, no way out of the Macros folder and
    // no wildcard that would take whichever script happens to come first.
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\*?[]:") ||
        name.containsAnyOf(juce::String::charToString(0)))
        return notFound();
    if (!macros.isDirectory())
        return notFound();
    const auto fileName = name + ".py";
    for (const auto& entry : juce::RangedDirectoryIterator(macros, true, "*.py", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (file.getFileName() == fileName && file.isAChildOf(macros))
            return file;
    }
    return notFound();
}

bool CommandExecution::startEffect()
{
    if (!context.openProgrammer())
        return refusedProgrammer();
    const bool browserOpen = context.isDeviceBrowserOpen();
    const bool nothingSelected = !browserOpen || context.selectedDeviceNumbers().empty();
    if (browserOpen && nothingSelected)
        logError(juce::translate("Error: no devices selected"));
    if (nothingSelected)
    {
        showError(
            juce::translate("You must select something in the Device Browser before creating an effect"));
        return false;
    }
    juce::String error;
    const auto script = findEffectScript(macrosFolder, state.fxName, error);
    if (!script.existsAsFile())
    {
        showError(error);
        return false;
    }
    // Scripts are named by their path below the Macros folder, "/" first.
    const auto scriptPath = "/" + script.getRelativePathFrom(macrosFolder).replaceCharacter('\\', '/');
    juce::StringArray texts;
    for (const auto value : state.fxParams)
        texts.add(juce::String::formatted("%f", static_cast<double>(value)));
    return context.startEffect(scriptPath, texts);
}

bool CommandExecution::parkOrUnpark()
{
    if (state.commandType == CmdPark && state.clearAllParked)
    {
        engine.clearOverrides();
        return true;
    }
    const auto named = state.rawChannels();
    if (named.error.isNotEmpty())
    {
        logError(named.error);
        return false;
    }
    // Parked at the present output beneath any override, so the channel stays as it is.
    auto& liveOutput = *engine.getLiveOutput();
    for (const int channel : named.channels)
    {
        const auto c = static_cast<unsigned>(channel);
        engine.setOverrideValue(c, state.commandType == CmdUnpark ? -1 : liveOutput.getChannelVal(c));
    }
    return true;
}

bool CommandExecution::patch()
{
    context.openPatchWindow();
    const auto plan = state.patchPlan();
    if (plan.error.isNotEmpty())
    {
        logError(plan.error);
        return false;
    }
    // All or nothing: a refused row (a device number in use) rolls the line back,
    // and the line says it failed.
    auto& db = *TalvoDatabase::getInstance();
    db.startTransaction();
    for (const auto& step : plan.steps)
        context.patchDimmer(step.device, step.universe, step.channel);
    return db.endTransaction();
}

bool CommandExecution::addCue()
{
    if (!context.isCuelistEditorOpen())
    {
        // Nothing is added: the operator gets the editor first.
        context.openCuelistEditor();
        return false;
    }
    if (state.cueNumber != -1)
        return context.addCue(state.cueNumber, {});
    if (state.cueName.isNotEmpty())
        return context.addCue(-1, state.cueName);
    return false;
}
