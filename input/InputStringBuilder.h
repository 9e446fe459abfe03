// The guide-string builder: one path through a word's automaton, spelled out.
#pragma once

#include <string>

class InputAutomaton;
class InputCustom;

// The guide is not stored: it is rebuilt from the automaton whenever it is drawn. Build walks
// from `start` to the first final node, choosing one edge at each node, and joins the edges'
// texts; `cursor` becomes the number of guide characters (UTF-16 units) before `current`, or 0
// when the walk does not pass `current`. Neither the automaton nor `custom` is changed.
// Callers serialise Build with DeleteAll (the nodes must stay alive during the walk).
class InputStringBuilder {
public:
    InputStringBuilder() = default;
    InputStringBuilder(const InputStringBuilder&) = delete;
    InputStringBuilder& operator=(const InputStringBuilder&) = delete;
    virtual ~InputStringBuilder() = default;

    virtual std::u16string Build(const InputAutomaton* start, const InputAutomaton* current, int& cursor,
                                 const InputCustom& custom) const = 0;
};
