#include "ui/HtmlHelpWindow.h"

#include "base/TermMsg.h"

namespace
{
HtmlHelpWindow::Launcher& launcherSlot()
{
    static HtmlHelpWindow::Launcher launcher;
    return launcher;
}

bool launchSystemBrowser(const juce::String& address)
{
    // No shell in between: the address is one argument of xdg-open.
    juce::ChildProcess process;
    return process.start(juce::StringArray{"xdg-open", address}, 0);
}
} // namespace

juce::String HtmlHelpWindow::addressFor(const juce::String& page, const juce::File& folder)
{
    juce::String address =
        page.contains("http") ? page : "file://" + folder.getChildFile(page).getFullPathName();
    return address.replace(" ", "%20");
}

juce::File HtmlHelpWindow::helpFolder()
{
    // Stand-in for the shell's support-folder helper.
    const auto env = juce::SystemStats::getEnvironmentVariable("OMBRA_SUPPORT_DIR", {});
    if (env.isNotEmpty())
        return juce::File(env).getChildFile("Help");
    auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    if (xdg.isEmpty())
        xdg = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                  .getChildFile(".local/share")
                  .getFullPathName();
    return juce::File(xdg).getChildFile("Ombra").getChildFile("Help");
}

bool HtmlHelpWindow::show(juce::Component*, const juce::String& page, int, int, const juce::String&)
{
    const auto folder = helpFolder();
    if (!page.contains("http") && !folder.getChildFile(page).existsAsFile())
    {
        TermMsg(TRANS("Error: [Help] The help page '$1' is missing")
                    .replace("$1", folder.getChildFile(page).getFullPathName()));
        return false;
    }

    const auto address = addressFor(page, folder);
    if (!openInBrowser(address))
    {
        TermMsg(TRANS("Error: [Help] Could not open '$1' in the web browser").replace("$1", address));
        return false;
    }
    return true;
}

bool HtmlHelpWindow::openInBrowser(const juce::String& address)
{
    return launcherSlot() ? launcherSlot()(address) : launchSystemBrowser(address);
}

void HtmlHelpWindow::setLauncher(Launcher launcher)
{
    launcherSlot() = std::move(launcher);
}
