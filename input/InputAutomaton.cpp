// Typing automaton nodes and their process-wide registry.
#include "input/InputAutomaton.h"

#include "input/InputCustom.h"

#include <memory>
#include <vector>

namespace {

// Nodes in ascending id order (ids only grow, so appending keeps the order). Made on first use,
// before any node can exist; it frees whatever is left when the program ends.
std::vector<std::unique_ptr<InputAutomaton>>& Registry() {
    static std::vector<std::unique_ptr<InputAutomaton>> registry;
    return registry;
}

int g_nextId = 0;

} // namespace

InputAutomaton* InputAutomaton::Create() {
    auto& registry = Registry();
    // Make room first (growing geometrically), so that a failure to grow changes nothing and a
    // failure to make the node leaves only unused capacity.
    if (registry.size() == registry.capacity()) {
        registry.reserve(registry.capacity() < 256 ? 256 : registry.capacity() * 2);
    }
    std::unique_ptr<InputAutomaton> node(new InputAutomaton(g_nextId));
    InputAutomaton* raw = node.get();
    registry.push_back(std::move(node));
    ++g_nextId;
    return raw;
}

void InputAutomaton::DeleteAll() {
    auto& registry = Registry();
    for (std::unique_ptr<InputAutomaton>& node : registry) {
        node.reset();
    }
    registry.clear();
}

std::size_t InputAutomaton::GetCount() {
    return Registry().size();
}

InputTransition* InputAutomaton::Find(KeyCode key) {
    const auto it = transitions_.find(key);
    return it == transitions_.end() ? nullptr : &it->second;
}

const InputTransition* InputAutomaton::Find(KeyCode key) const {
    const auto it = transitions_.find(key);
    return it == transitions_.end() ? nullptr : &it->second;
}

InputAutomaton* InputAutomaton::Input(KeyCode key, bool& accepted, InputCustom& listener) {
    const auto it = transitions_.find(key);
    if (it == transitions_.end()) {
        accepted = false;
        return this;
    }
    accepted = true;
    listener.Learn(it->second.rules);
    return it->second.next;
}
