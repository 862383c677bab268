#pragma once

#include "ui/ColouredBox.h"

class ProgrammerPanel;
class RecorderComponent;

// The programmer's right side, filled by the recorder.
class RightPanel : public ColouredBox
{
public:
    explicit RightPanel(ProgrammerPanel& panel);

    RecorderComponent& getRecorder() { return *recorder; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    RecorderComponent* recorder; // a child: deleted with the box
};
