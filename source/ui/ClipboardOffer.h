#pragma once

#include <cstddef>

// How the clipboard's owner hands its text over. The framework's clipboard reading
// takes a text handed over in one piece; a larger text comes in parts (X's INCR
// transfer) and reads as nothing there, so that pasting it would silently do nothing.
class ClipboardOffer
{
public:
    struct Offer
    {
        bool inParts = false;
        // What came in the parts, counted while they were taken (a text in parts is
        // read to its end, so that its owner serves the next asker again; nothing of
        // it is kept).
        size_t bytes = 0;
    };

    // Asks the owner of the clipboard, or without one the primary selection's, for
    // its text. Nothing in parts without a display, without an owner, when the owner
    // is this program (the framework keeps its own copy) or when nobody answers in
    // time.
    static Offer ask();
};
