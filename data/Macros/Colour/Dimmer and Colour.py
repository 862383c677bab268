# Sets every device of the group to one dimmer level and one colour.
import _DmxApi as dmx

if dmx.QueryParams():
    dmx.AddTitle("Dimmer and Colour")
    dmx.AddParam("Level", "", 0.0, 1.0, 1.0, False)
    dmx.AddColourParam("Colour", 255, 255, 255)
    dmx.QueryParamsComplete()
else:
    level = dmx.GetParamVal("Level")
    red = dmx.GetColourParamRed("Colour")
    green = dmx.GetColourParamGreen("Colour")
    blue = dmx.GetColourParamBlue("Colour")
    for device in range(dmx.GetNumSelDevices()):
        dmx.SetDimmer(device, level)
        dmx.SetRgbColour(device, red, green, blue)
