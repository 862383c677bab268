#pragma once

#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

// Points HOME, the XDG folders and the support folder at a fresh temporary folder
// for one test.
class TempHome
{
public:
    TempHome() : root(uniqueTempFolder("ombra-shell-test"))
    {
        root.createDirectory();
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "OMBRA_SUPPORT_DIR"})
            if (const char* value = std::getenv(name))
                saved[name] = value;
            else
                saved[name] = std::nullopt;
        setenv("HOME", root.getFullPathName().toRawUTF8(), 1);
        setenv("XDG_CONFIG_HOME", root.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        setenv("XDG_DATA_HOME", root.getChildFile(".local/share").getFullPathName().toRawUTF8(), 1);
        setenv("XDG_RUNTIME_DIR", root.getChildFile("run").getFullPathName().toRawUTF8(), 1);
        setenv("OMBRA_SUPPORT_DIR", root.getChildFile("support").getFullPathName().toRawUTF8(), 1);
        root.getChildFile("run").createDirectory();
    }

    ~TempHome()
    {
        for (const auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        // Not juce::File::deleteRecursively: it takes a socket (a program's
        // single-instance socket in run/) for a folder and leaves it and its parents.
        std::error_code ignored;
        std::filesystem::remove_all(root.getFullPathName().toStdString(), ignored);
    }

    juce::File settingsFile() const { return root.getChildFile(".config/Ombra/Ombra.settings"); }
    juce::File supportFolder() const { return root.getChildFile("support"); }

    // A settings file holding these keys and values, as the program writes it; false
    // when it could not be written.
    bool writeSettings(std::initializer_list<std::pair<juce::String, juce::String>> settings) const
    {
        juce::XmlElement properties("PROPERTIES");
        for (const auto& [name, text] : settings)
        {
            auto* value = properties.createNewChildElement("VALUE");
            value->setAttribute("name", name);
            value->setAttribute("val", text);
        }
        settingsFile().getParentDirectory().createDirectory();
        return properties.writeTo(settingsFile());
    }

    // A settings file naming `show` as the show opened last, where the player looks
    // for it; false when it could not be written.
    bool setLastShow(const juce::File& show) const
    {
        return writeSettings({{"lastShow", show.getFullPathName()}});
    }

    juce::File root;

private:
    std::map<std::string, std::optional<std::string>> saved;
};
