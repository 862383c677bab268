#include "programmer/AttributePanel.h"

AttributePanel::AttributePanel(ProgrammerEditing&) {}

void AttributePanel::initialise(const std::vector<unsigned>&) {}

void AttributePanel::clear() {}

const std::vector<FixtureProxy*>& AttributePanel::getFixtureProxies() const
{
    return fixtureProxies;
}

void AttributePanel::refreshEditors() {}
