// The undo and redo history: a list of groups with the position up to which they are in effect.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The groups before the position are done (undone last first); the groups from the position on
// were undone (redone first first). 0 <= position <= size always. One thread.
template <typename Group> class history_stack final {
public:
    // Removes every group; position 0.
    void Clear() {
        groups_.clear();
        position_ = 0;
    }
    // Drops the groups from the position on (what could be redone), appends `group` and moves the
    // position to the new end.
    void Add(Group group) {
        groups_.resize(position_);
        groups_.push_back(std::move(group));
        position_ = groups_.size();
    }

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < groups_.size(); }

    // The group that Undo takes back: the one just before the position. Only when CanUndo.
    const Group& UndoGroup() const { return groups_[position_ - 1]; }
    // The group that Redo does again: the one at the position. Only when CanRedo.
    const Group& RedoGroup() const { return groups_[position_]; }
    // Moves the position back by one (when it can).
    void StepBack() {
        if (CanUndo()) {
            --position_;
        }
    }
    // Moves the position on by one (when it can).
    void StepForward() {
        if (CanRedo()) {
            ++position_;
        }
    }

    std::size_t GetPosition() const { return position_; }
    std::size_t GetSize() const { return groups_.size(); }

private:
    std::vector<Group> groups_;
    std::size_t position_ = 0;
};
