// Something that carries out menu, tool bar and key commands of the word list maker, and tells
// whether they are enabled.
#pragma once

// Whether a command is enabled (and shown checked) right now.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// The main window asks its targets in turn (CMainFrame::RouteCommand). User-interface thread only.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // False when this target does not handle `command`. Otherwise: with `state` given, fills it in
    // and does nothing else; without, carries the command out.
    virtual bool OnCmdMsg(int command, CommandState* state) = 0;
};

// The usual body of a target's case: with `state` fills in `enabled`; without runs `run` when
// `enabled`. Returns true (the command is handled).
template <typename Run> bool HandleCommand(CommandState* state, bool enabled, Run&& run) {
    if (state != nullptr) {
        state->enabled = enabled;
    } else if (enabled) {
        run();
    }
    return true;
}
