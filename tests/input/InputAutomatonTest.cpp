// Automaton nodes: stepping, ids, the registry, DeleteAll and edge replacement.
#include "input/InputAutomaton.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

namespace {

using typing::RecordingCustom;
using typing::Rules;

// Covers the node class under all the input methods: a node maps key codes to edges, and Input
// either follows an edge or stays put. Nodes are created through a static registry that counts
// them and frees them all at once. RecordingCustom stands in as the listener and keeps the rules
// of each accepted key, so the tests can see when learning is reported.
class InputAutomatonTest : public typing::NodesFixture {};

TEST_F(InputAutomatonTest, NodeWithoutEdgesIsFinalAndRefusesEverything) {
    InputAutomaton* node = InputAutomaton::Create();
    EXPECT_TRUE(node->IsFinal());
    RecordingCustom listener;
    for (KeyCode key : {0x00, 0x1E, 0x11E, 0x21E, -1}) {
        // Set to true beforehand, so the test fails unless Input writes false on a refusal.
        bool accepted = true;
        EXPECT_EQ(node->Input(key, accepted, listener), node);
        EXPECT_FALSE(accepted);
    }
    EXPECT_TRUE(listener.learnt.empty());
}

TEST_F(InputAutomatonTest, StepsTellTheListenerOnlyOnAcceptedKeys) {
    InputAutomaton* a = InputAutomaton::Create();
    InputAutomaton* b = InputAutomaton::Create();
    InputAutomaton* c = InputAutomaton::Create();
    a->Add(0x25, InputTransition{b, Rules({35}), u"k"});
    a->Add(0x1E, InputTransition{c, RuleBits(), u"a"});
    EXPECT_FALSE(a->IsFinal());

    struct Case {
        KeyCode key;
        bool accepted;
        InputAutomaton* next;
        int learnCalls;
    };
    const Case cases[] = {
        {0x25, true, b, 1},   {0x125, false, a, 0}, // Shift+K is another key
        {0x225, false, a, 0}, {0x1E, true, c, 1},   // empty rules are still reported
        {0x26, false, a, 0},
    };
    for (const Case& t : cases) {
        RecordingCustom listener;
        // Starts as the opposite of the expected value, so an Input that leaves the flag alone is
        // caught in both directions.
        bool accepted = !t.accepted;
        EXPECT_EQ(a->Input(t.key, accepted, listener), t.next) << t.key;
        EXPECT_EQ(accepted, t.accepted) << t.key;
        // Must stop here on a mismatch, as learnt[0] below needs an element.
        ASSERT_EQ(static_cast<int>(listener.learnt.size()), t.learnCalls) << t.key;
        if (t.learnCalls == 1) {
            EXPECT_EQ(listener.learnt[0], a->Find(t.key)->rules);
        }
    }
}

TEST_F(InputAutomatonTest, FindDoesNotCreateAndEdgesIterateInSignedKeyOrder) {
    InputAutomaton* a = InputAutomaton::Create();
    InputAutomaton* b = InputAutomaton::Create();
    // Looking up a missing key must not add an empty edge, or the node would stop being final.
    EXPECT_EQ(a->Find(0x10), nullptr);
    EXPECT_EQ(a->GetTransitionCount(), 0u);
    EXPECT_TRUE(a->IsFinal());
    // Added out of order on purpose. -5 has to come out first; compared as unsigned it would come
    // last.
    for (KeyCode key : {0x400, 0x10, -5, 0x110, 0x2}) {
        a->Add(key, InputTransition{b, RuleBits(), u""});
    }
    std::vector<KeyCode> order;
    for (auto it = a->Begin(); it != a->End(); ++it) {
        order.push_back(it->first);
    }
    EXPECT_EQ(order, (std::vector<KeyCode>{-5, 0x2, 0x10, 0x110, 0x400}));
}

TEST_F(InputAutomatonTest, AnEdgeAddedUnderTheSameKeyReplacesTheOldOne) {
    InputAutomaton* a = InputAutomaton::Create();
    InputAutomaton* b = InputAutomaton::Create();
    InputAutomaton* c = InputAutomaton::Create();
    // A long text lives on the heap, so a replaced edge that was not freed shows as a leak.
    a->Add(0x1E, InputTransition{b, Rules({3}), u"a text long enough to need its own storage"});
    a->Add(0x1E, InputTransition{c, Rules({31}), u"b"});
    EXPECT_EQ(a->GetTransitionCount(), 1u);
    const InputTransition* edge = a->Find(0x1E);
    ASSERT_NE(edge, nullptr);
    // Next node, rules and text must all come from the second edge; none of the first may remain.
    EXPECT_EQ(edge->next, c);
    EXPECT_EQ(edge->rules, Rules({31}));
    EXPECT_EQ(edge->text, u"b");
}

TEST_F(InputAutomatonTest, IdsAreConsecutiveAndNeverReused) {
    InputAutomaton::DeleteAll();
    EXPECT_EQ(InputAutomaton::GetCount(), 0u);
    // Ids go on counting across the tests of one process, so they are checked relative to the
    // first one, not against fixed numbers.
    const int first = InputAutomaton::Create()->GetId();
    for (int i = 1; i < 42; ++i) {
        EXPECT_EQ(InputAutomaton::Create()->GetId(), first + i);
    }
    EXPECT_EQ(InputAutomaton::GetCount(), 42u);
    InputAutomaton::DeleteAll();
    EXPECT_EQ(InputAutomaton::GetCount(), 0u);
    // The 42 nodes took first to first + 41. DeleteAll resets the count but not the id counter, so
    // the next id is first + 42.
    EXPECT_EQ(InputAutomaton::Create()->GetId(), first + 42);
}

TEST_F(InputAutomatonTest, DeleteAllOnAnEmptyRegistryAndTwiceInARow) {
    InputAutomaton::DeleteAll();
    InputAutomaton::DeleteAll();
    EXPECT_EQ(InputAutomaton::GetCount(), 0u);
    const int id = InputAutomaton::Create()->GetId();
    InputAutomaton::DeleteAll();
    InputAutomaton::DeleteAll();
    EXPECT_EQ(InputAutomaton::GetCount(), 0u);
    EXPECT_EQ(InputAutomaton::Create()->GetId(), id + 1);
}

} // namespace
