#pragma once

// The show a dialog was opened for. A dialog that outlives its show (or runs while
// another one opens) writes nothing: its rows name records of its own show only.
class OwnShow
{
public:
    OwnShow();
    // True while the show open at construction is still the open one.
    bool isOpen() const;

private:
    const int generation;
};
