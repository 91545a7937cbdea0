/*
 * Checks how a notifier passes on changes and how a list of notifying elements stays in step with
 * them. Each test attaches lambdas that bump a counter or record a number, triggers a notification
 * by hand, and reads the result. The rule under test throughout is that listeners belong to an
 * object rather than to its value: copies start silent, and assignment leaves the target's
 * listeners alone. The list tests add that an element is heard through the list just while it sits
 * in it, whatever growth, sorting or copying does to its address.
 */
#include "core/models/change_notifier.h"
#include "core/models/notifying_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace velto;

namespace {

// The smallest element the list tests need. Equality looks at value alone, so two items with
// different listeners still compare equal.
struct Item {
    int value = 0;
    ChangeNotifier notifier{};
    const ChangeNotifier &changes() const { return notifier; }
    bool operator==(const Item &o) const { return value == o.value; }
};

TEST(ChangeNotifierTest, ListenersRunInOrderAndStayWithTheirObject)
{
    ChangeNotifier a;
    std::vector<int> calls;
    a.addListener([&] { calls.push_back(1); });
    a.addListener([&] { calls.push_back(2); });
    a.notifyListeners();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // A copy starts without listeners.
    ChangeNotifier copy(a);
    calls.clear();
    copy.notifyListeners();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(copy.listenerCount(), 0);

    // Assignment keeps the target's listeners.
    ChangeNotifier other;
    other.addListener([&] { calls.push_back(3); });
    a = other;
    a.notifyListeners();
    // The list was cleared before the copy was notified, so 1 and 2 come from this round. A 3
    // would mean the assignment had brought over the listener of other.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    a = ChangeNotifier();
    EXPECT_EQ(a.listenerCount(), 2);

    // Move construction gives the new object the listeners, under the same ids.
    calls.clear();
    ChangeNotifier moved(std::move(a));
    moved.notifyListeners();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Id 1 belongs to the first listener added to the original object, so ids count from 1 and
    // survive the move.
    moved.removeListener(1);
    calls.clear();
    moved.notifyListeners();
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST(ChangeNotifierTest, RemovedListenerIsNotCalledEvenDuringANotification)
{
    ChangeNotifier n;
    int first = 0, second = 0;
    // Declared before the first lambda because that lambda captures it by reference. It holds the
    // real id by the time of the first notification.
    ChangeNotifier::ListenerId secondId = 0;
    n.addListener([&] {
        ++first;
        n.removeListener(secondId);
    });
    secondId = n.addListener([&] { ++second; });
    n.notifyListeners();
    // In this second round the first listener removes an id that is already gone, which must do no
    // harm.
    n.notifyListeners();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(n.listenerCount(), 1);
}

TEST(ChangeNotifierTest, ForwardingReachesTheOwnerAndEndsWithIt)
{
    auto owner = std::make_unique<ChangeNotifier>();
    ChangeNotifier child;
    int heard = 0;
    owner->addListener([&] { ++heard; });
    child.forwardTo(*owner);
    EXPECT_TRUE(child.forwardsTo(*owner));
    child.notifyListeners();
    EXPECT_EQ(heard, 1);

    // A moved child is no longer part of the owner.
    ChangeNotifier moved(std::move(child));
    moved.notifyListeners();
    EXPECT_EQ(heard, 1);

    ChangeNotifier second;
    second.forwardTo(*owner);
    owner.reset();
    second.notifyListeners(); // the owner is gone: nothing to tell, no crash
    EXPECT_EQ(heard, 1);
}

TEST(ChangeNotifierTest, ListenerMayDestroyTheNotifyingObject)
{
    auto item = std::make_unique<Item>();
    int after = 0;
    // The lambda destroys the notifier whose notifyListeners is still running. The second listener
    // must run all the same, so the round cannot depend on members of the destroyed object.
    item->notifier.addListener([&] { item.reset(); });
    item->notifier.addListener([&] { ++after; });
    item->notifier.notifyListeners();
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(after, 1);
}

TEST(NotifyingListTest, HearsExactlyTheElementsItHolds)
{
    NotifyingList<Item> list;
    int heard = 0;
    list.changes().addListener([&] { ++heard; });
    for (int i = 0; i < 40; ++i) // growth moves the elements around
        list.append(Item{i});
    for (const auto &item : list)
        item.changes().notifyListeners();
    // 40 elements with one notification each. The list listener was there before the appends, so
    // this also shows that append itself does not notify.
    EXPECT_EQ(heard, 40);

    heard = 0;
    Item takenOut = list.at(3); // a copy is not part of the list
    takenOut.changes().notifyListeners();
    EXPECT_EQ(heard, 0);

    // Drops 0, 2, up to 38 and keeps the 20 odd values. The counter is still 0 here, so the 20
    // below also shows that the removal is silent.
    list.removeIf([](const Item &i) { return i.value % 2 == 0; });
    ASSERT_EQ(list.size(), 20);
    for (const auto &item : list)
        item.changes().notifyListeners();
    EXPECT_EQ(heard, 20);

    list.replace(0, Item{100});
    heard = 0;
    list.at(0).changes().notifyListeners();
    EXPECT_EQ(heard, 1);
    // Index 20 is one past the last element. The failed call must leave the size as it was.
    EXPECT_THROW(list.replace(20, Item{1}), std::out_of_range);
    EXPECT_EQ(list.size(), 20);
}

TEST(NotifyingListTest, ReorderingInPlaceKeepsEveryElementLinked)
{
    NotifyingList<Item> list;
    for (int i = 0; i < 10; ++i)
        list.append(Item{9 - i});
    int heard = 0;
    list.changes().addListener([&] { ++heard; });
    // The swap passes an element through a temporary outside the list, and the sort may do the
    // same, so links have to be restored when elements are moved back in.
    std::swap(list[0], list[1]);
    std::sort(list.begin(), list.end(), [](const Item &a, const Item &b) { return a.value < b.value; });
    EXPECT_EQ(list.at(0).value, 0);
    for (const auto &item : list)
        item.changes().notifyListeners();
    EXPECT_EQ(heard, 10);

    Item movedOut(std::move(list[4])); // not part of the list any more
    movedOut.changes().notifyListeners();
    EXPECT_EQ(heard, 10);
}

TEST(NotifyingListTest, CopiesAreIndependent)
{
    NotifyingList<Item> source{Item{1}, Item{2}};
    int sourceHeard = 0, copyHeard = 0;
    source.changes().addListener([&] { ++sourceHeard; });
    NotifyingList<Item> copy = source;
    copy.changes().addListener([&] { ++copyHeard; });
    copy.at(0).changes().notifyListeners();
    source.at(1).changes().notifyListeners();
    EXPECT_EQ(sourceHeard, 1);
    EXPECT_EQ(copyHeard, 1);

    // Assigning keeps the target's own listeners and re-links the new elements.
    source = copy;
    // sourceHeard goes from 1 to 2 through this one element, so the assignment itself told nobody.
    source.at(0).changes().notifyListeners();
    EXPECT_EQ(sourceHeard, 2);
    EXPECT_EQ(copyHeard, 1);
}

} // namespace
