/*
 * Works out the program's folders from the environment anew on each call and fills the support
 * folder with shipped files. An environment value counts only when it is an absolute path;
 * otherwise the next candidate or a default is taken. populateSupportFolder ties the parts
 * together: it creates the support folder, finds the shipped data and copies what is missing,
 * logging a failed copy and going on.
 */
#include "base/AppPaths.h"
#include "base/BuildPaths.h"

#include "base/TermMsg.h"

namespace
{
// An unset, empty or relative value gives a default File, which the callers compare against to
// mean "not set".
juce::File folderFromEnv(const char* name)
{
    const auto value = juce::SystemStats::getEnvironmentVariable(name, {});
    if (value.isEmpty() || !juce::File::isAbsolutePath(value))
        return {};
    return juce::File(value);
}
} // namespace

juce::File AppPaths::supportFolder()
{
    if (auto dir = folderFromEnv("OMBRA_SUPPORT_DIR"); dir != juce::File())
        return dir;
    if (auto dir = folderFromEnv("XDG_DATA_HOME"); dir != juce::File())
        return dir.getChildFile("Ombra");
    return juce::File("~/.local/share/Ombra");
}

juce::File AppPaths::settingsFile()
{
    auto base = folderFromEnv("XDG_CONFIG_HOME");
    if (base == juce::File())
        base = juce::File("~/.config");
    return base.getChildFile("Ombra").getChildFile("Ombra.settings");
}

juce::File AppPaths::shippedDataFolder()
{
    const auto exe = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    // For /opt/x/bin/app this tries /opt/x/bin/data, then /opt/x/data. The splash.png test keeps
    // an unrelated folder named data from being taken.
    for (auto dir : {exe.getSiblingFile("data"), exe.getParentDirectory().getSiblingFile("data")})
        if (dir.isDirectory() && dir.getChildFile("splash.png").existsAsFile())
            return dir;
    return juce::File(BuildPaths::dataFolder);
}

int AppPaths::copyMissingFiles(const juce::File& from, const juce::File& to)
{
    if (!from.isDirectory())
        return 0;
    int copied = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(from, true, "*", juce::File::findFiles))
    {
        const auto& source = entry.getFile();
        if (source.isSymbolicLink())
            continue;
        const auto target = to.getChildFile(source.getRelativePathFrom(from));
        // Anything of that name counts, a folder too, so it is left alone.
        if (target.exists())
            continue;
        if (!target.getParentDirectory().createDirectory())
            continue;
        if (source.copyFileTo(target))
            ++copied;
        else
            TermMsg("Error: could not copy " + source.getFullPathName() + " to " + target.getFullPathName());
    }
    return copied;
}

void AppPaths::populateSupportFolder()
{
    const auto support = supportFolder();
    if (!support.createDirectory())
    {
        TermMsg("Error: cannot create the support folder " + support.getFullPathName());
        return;
    }
    copyMissingFiles(shippedDataFolder(), support);
}

juce::File AppPaths::runtimeFolder()
{
    auto dir = folderFromEnv("XDG_RUNTIME_DIR");
    // An unset variable gives a default File, which is no directory, so that case also ends at the
    // settings folder.
    if (dir.isDirectory() && dir.hasWriteAccess())
        return dir;
    return settingsFile().getParentDirectory();
}
