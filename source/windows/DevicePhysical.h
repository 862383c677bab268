#pragma once

#include "database/DbObservable.h"
#include "windows/DeviceIcon.h"
#include "windows/DeviceSelection.h"
#include "windows/DeviceView.h"
#include "windows/PlanOverlay.h"
#include "windows/PlanPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BeamWindow;
class DevicesWindow;
class DmxEngineLayer;
class DevicePhysicalVP;

// The Physical tab's stage plan: an icon per device where the operator placed it
// ("DevGridPos"), painted with the colour, intensity and pan/tilt one engine layer
// drives. Clicks and a rubber band select; in layout mode the selection is dragged.
// Everything that does not follow live values is drawn once into the overlay; the
// icons with their beams are kept in a picture redrawn only where a look changed.
class DevicePhysical : public juce::Component, public DbObserver, public DeviceView, private juce::Timer
{
public:
    DevicePhysical(DevicesWindow& window, float zoom);
    ~DevicePhysical() override;

    void doRefresh() override;
    void saveLayout();
    void recalculateSize();
    void updateOverlay();
    void beamSettingsChanged();

    void selectDevicesByNumber(const std::vector<unsigned>& numbers) override;
    std::vector<unsigned> getSelectedDeviceNumbers() const override { return selection.selectedNumbers(); }
    std::vector<int> getSelectedDeviceIDs() const override { return selection.selectedIds(); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void dbChanged(const char* table, int id, DbChangeType type) override;

    // The automatic layouts of the selection (menu ids 2 to 6); false with fewer
    // than two icons selected, after the "Arrange error" box.
    bool arrangeSelected(int menuId);

    void setViewport(DevicePhysicalVP* vp) { viewport = vp; }
    void setZoom(float z);
    float getZoom() const { return zoom; }
    // The layer painted; the viewport turns black while there is one.
    void setShownLayer(DmxEngineLayer* layer);
    DmxEngineLayer* getShownLayer() const { return shownLayer; }
    void setShowBeams(bool show);

    bool layoutMode = false;
    bool monitorLiveOutput = false;
    bool dirty = false;

    const std::vector<std::unique_ptr<DeviceIcon>>& getIcons() const { return icons; }
    const DeviceSelection& getSelection() const { return selection; }
    bool hasBackground() const { return background.isValid(); }
    BeamWindow& getBeamWindow() { return *beamWindow; }
    // One step of the 100 ms timer (saves a pending layout every eleventh tick).
    void tick() { timerCallback(); }
    // The next paint draws the whole plan afresh, as the first one did.
    void forgetPicture();

private:
    void timerCallback() override;
    void syncSelectedFlags();
    IconLook lookOf(const DeviceIcon& icon) const;
    void updateComposite(int width, int height);

    DevicesWindow& window;
    DevicePhysicalVP* viewport = nullptr;
    std::vector<std::unique_ptr<DeviceIcon>> icons;
    DeviceSelection selection;
    bool rubberBandActive = false;
    juce::Rectangle<int> rubberBand;
    juce::Point<int> pressPosition;
    int dragIndex = -1;
    DmxEngineLayer* shownLayer = nullptr;
    juce::Image background, composite;
    PlanOverlay overlay;
    // What the composite was made of: plan and viewport size, ground, picture.
    struct CompositeKey
    {
        int width = 0, height = 0, viewWidth = 0, viewHeight = 0;
        bool dark = false;
        juce::Image background;
        bool operator==(const CompositeKey&) const = default;
    } compositeKey;
    PlanPicture picture;
    float zoom = 1.0f;
    std::unique_ptr<BeamWindow> beamWindow;
    int ticks = 0;
};

// The process-wide selection marker for a zoom: corner brackets around an icon.
const juce::Image& createDeviceIconImages(float zoom);
