// A node of a typing automaton, and the process-wide registry that owns every node.
#pragma once

#include "input/InputTransition.h"
#include "input/KeyCode.h"

#include <cstddef>
#include <map>

class InputCustom;

// Every path from a start node to a node without edges is one accepted way of typing a reading.
// Nodes are made only by Create, which registers them; the registry owns them until the next
// DeleteAll, which frees every node at once and invalidates every node pointer held anywhere.
// A node owns its edges: an edge replaced under the same key is freed with it.
//
// Nothing here takes a lock: callers serialise Create, Input, edge changes and DeleteAll (in the
// game, its named locks). Allocation failures throw std::bad_alloc and leave the registry as it
// was.
class InputAutomaton final {
public:
    using Transitions = std::map<KeyCode, InputTransition>;
    using iterator = Transitions::iterator;
    using const_iterator = Transitions::const_iterator;

    // A new, registered node without edges. Its id is the next of the process-wide counter.
    static InputAutomaton* Create();
    // Frees every registered node (in ascending id order) and empties the registry. Ids keep
    // counting up: they are never reused in a run.
    static void DeleteAll();
    // The number of nodes registered now.
    static std::size_t GetCount();

    ~InputAutomaton() = default;
    InputAutomaton(const InputAutomaton&) = delete;
    InputAutomaton& operator=(const InputAutomaton&) = delete;

    // Stores `t` under `key`, replacing (and freeing) an edge already stored under it.
    void Add(KeyCode key, InputTransition t) { transitions_.insert_or_assign(key, std::move(t)); }

    // The (key code, edge) pairs in ascending key-code order.
    iterator Begin() { return transitions_.begin(); }
    iterator End() { return transitions_.end(); }
    const_iterator Begin() const { return transitions_.begin(); }
    const_iterator End() const { return transitions_.end(); }
    std::size_t GetTransitionCount() const { return transitions_.size(); }

    // The edge under `key`, or null. Never adds an entry. The pointer stays valid until that
    // edge is replaced or the node freed.
    InputTransition* Find(KeyCode key);
    const InputTransition* Find(KeyCode key) const;

    // One key typed on this node. With an edge under `key`: `accepted` becomes true, the
    // listener learns the edge's rules and the edge's next node is returned. Without: `accepted`
    // becomes false, the listener hears nothing and this node is returned.
    InputAutomaton* Input(KeyCode key, bool& accepted, InputCustom& listener);

    // True when the node has no edges: the word is typed completely.
    bool IsFinal() const { return transitions_.empty(); }
    int GetId() const { return id_; }

private:
    explicit InputAutomaton(int id) : id_(id) {}

    Transitions transitions_;
    int id_;
};
