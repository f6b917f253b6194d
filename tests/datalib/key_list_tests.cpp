/*
 * Tests CQVDOMemKey, a time-ordered list of float keys addressed by handles that stay fixed as
 * keys move. Walk follows FindKey with QVDOMEM_FIND_FIRST, then NextKey. ExpectConsistent checks
 * that GetIndexBynID, GetKeyBySortedIndex and the key count agree with that walk and that times
 * never decrease. Keys carry a tag in fValue[0], so keys with equal times can be told apart. With
 * it the tests check that ties keep insertion order, what SetKey and InsertKey do to the order,
 * that bad input changes nothing, and that random edits match a vector model.
 */
#include <qvdatalib/QVDOMemKey.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

_QVDOMEMFloatKeyEdit Key(DWORD time, float tag = 0.0f) {
    _QVDOMEMFloatKeyEdit k{};
    k.dwMask = 255;
    k.dwTime = time;
    k.fValue[0] = tag;
    return k;
}

int Add(CQVDOMemKey& list, DWORD time, float tag = 0.0f) {
    _QVDOMEMFloatKeyEdit k = Key(time, tag);
    return list.AddKey(&k);
}

BOOL Set(CQVDOMemKey& list, int handle, DWORD time, float tag = 0.0f) {
    _QVDOMEMFloatKeyEdit k = Key(time, tag);
    return list.SetKey(handle, &k);
}

struct Walked {
    int handle;
    DWORD time;
    float tag;
};

// The walk the control's rows make.
std::vector<Walked> Walk(CQVDOMemKey& list) {
    std::vector<Walked> out;
    for (int h = list.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = list.NextKey(h)) {
        _QVDOMEMFloatKeyEdit k{};
        EXPECT_TRUE(list.GetKey(h, &k));
        out.push_back({h, k.dwTime, k.fValue[0]});
        // Stops after 100001 keys, so a broken next chain ends the walk instead of hanging; such a
        // walk then fails the count checks.
        if (out.size() > 100000)
            break;
    }
    return out;
}

std::vector<DWORD> Times(CQVDOMemKey& list) {
    std::vector<DWORD> t;
    for (const Walked& w : Walk(list))
        t.push_back(w.time);
    return t;
}

// Every way of reading the order must agree with the walk.
void ExpectConsistent(CQVDOMemKey& list) {
    std::vector<Walked> walk = Walk(list);
    ASSERT_EQ((int)walk.size(), list.GetKeyCount());
    for (size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(list.GetIndexBynID((DWORD)walk[i].handle), (int)i);
        _QVDOMEMFloatKeyEdit k{};
        ASSERT_TRUE(list.GetKeyBySortedIndex((int)i, &k));
        EXPECT_EQ(k.dwTime, walk[i].time);
        EXPECT_EQ(k.fValue[0], walk[i].tag);
        if (i > 0) {
            EXPECT_LE(walk[i - 1].time, walk[i].time);
        }
    }
}

TEST(KeyList, WalkIsInTimeOrderAndEqualTimesKeepInsertionOrder) {
    CQVDOMemKey list;
    // Times with ties at 10 and 30; each tag is the insertion position, so the three tens must
    // come out as tags 1, 3 and 5.
    const DWORD times[] = {30, 10, 20, 10, 30, 10, 0};
    for (int i = 0; i < 7; ++i)
        ASSERT_GE(Add(list, times[i], (float)i), 0);

    std::vector<Walked> walk = Walk(list);
    std::vector<std::pair<DWORD, float>> got;
    for (const Walked& w : walk)
        got.push_back({w.time, w.tag});
    std::vector<std::pair<DWORD, float>> want = {{0, 6},  {10, 1}, {10, 3}, {10, 5},
                                                 {20, 2}, {30, 0}, {30, 4}};
    EXPECT_EQ(got, want);
    ExpectConsistent(list);
}

TEST(KeyList, EmptyList) {
    CQVDOMemKey list;
    EXPECT_LT(list.FindKey(0, QVDOMEM_FIND_FIRST), 0);
    // On an empty list the insert position is 0, whatever the time.
    EXPECT_EQ(list.FindKey(500, QVDOMEM_FIND_INSERT_POS), 0);
    EXPECT_EQ(list.GetKeyCount(), 0);

    int h = list.InsertKey(0);
    ASSERT_GE(h, 0);
    _QVDOMEMFloatKeyEdit k = Key(1);
    // Preset to time 1, so the read shows that the inserted key got time 0.
    ASSERT_TRUE(list.GetKey(h, &k));
    EXPECT_EQ(k.dwTime, 0u);
    EXPECT_EQ(list.FindKey(0, QVDOMEM_FIND_FIRST), h);
    // The only key has no next key.
    EXPECT_LT(list.NextKey(h), 0);
}

TEST(KeyList, SetKeyMovesTheKeyAndKeepsItsHandle) {
    CQVDOMemKey list;
    int h10 = Add(list, 10, 1);
    int h20 = Add(list, 20, 2);
    int h30 = Add(list, 30, 3);
    int h40 = Add(list, 40, 4);

    // Moving 20 to 35 puts it after 30 and before 40, and its handle stays valid.
    ASSERT_TRUE(Set(list, h20, 35, 2));
    EXPECT_EQ(Times(list), (std::vector<DWORD>{10, 30, 35, 40}));
    EXPECT_EQ(list.GetIndexBynID((DWORD)h20), 2);
    EXPECT_EQ(list.NextKey(h30), h20);
    EXPECT_EQ(list.NextKey(h20), h40);

    // Onto an occupied time: after the key already there.
    ASSERT_TRUE(Set(list, h40, 10, 4));
    // h10 stays first and h40 lands right after it at time 10.
    EXPECT_EQ(list.FindKey(0, QVDOMEM_FIND_FIRST), h10);
    EXPECT_EQ(list.NextKey(h10), h40);

    // Rewriting without a time change keeps the place among equal times.
    ASSERT_TRUE(Set(list, h10, 10, 9));
    EXPECT_EQ(list.GetIndexBynID((DWORD)h10), 0);
    _QVDOMEMFloatKeyEdit k{};
    ASSERT_TRUE(list.GetKey(h10, &k));
    EXPECT_EQ(k.fValue[0], 9.0f);
    ExpectConsistent(list);
}

// The drag of a clip file: a temporary key inserted at the found position, set, moved, deleted.
TEST(KeyList, TemporaryKeyLandsInOrderAndLeavesNoTrace) {
    struct Case {
        DWORD time;
        int index;
    };
    // Expected insert index among 5, 10, 10, 20: a time equal to existing keys lands after them,
    // so 5 gives 1, 10 gives 3 and 20 gives 4.
    const Case cases[] = {{0, 0}, {5, 1}, {10, 3}, {15, 3}, {20, 4}, {99, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CQVDOMemKey list;
        for (DWORD t : {5u, 10u, 10u, 20u})
            Add(list, t);
        std::vector<DWORD> before = Times(list);

        int pos = list.FindKey(c.time, QVDOMEM_FIND_INSERT_POS);
        int h = list.InsertKey(pos);
        ASSERT_GE(h, 0);
        ASSERT_TRUE(Set(list, h, c.time, -1.0f));
        EXPECT_EQ(list.GetIndexBynID((DWORD)h), c.index);
        ExpectConsistent(list);

        ASSERT_TRUE(Set(list, h, c.time + 7, -1.0f));
        EXPECT_EQ(list.GetIndexBynID((DWORD)h), list.FindKey(c.time + 7, 4) - 1);
        ExpectConsistent(list);

        // Deleting the temporary key restores exactly the times from before.
        ASSERT_TRUE(list.DeleteKey(h));
        EXPECT_EQ(Times(list), before);
    }
}

TEST(KeyList, InsertedKeyKeepsTheOrderUntilItIsSet) {
    // Positions 0 to 3, every slot of a three-key list including its end, are accepted.
    for (int pos = 0; pos <= 3; ++pos) {
        SCOPED_TRACE(pos);
        CQVDOMemKey list;
        for (DWORD t : {10u, 20u, 30u})
            Add(list, t);
        int h = list.InsertKey(pos);
        ASSERT_GE(h, 0);
        // The inserted key stays at the index asked for and is not re-sorted.
        EXPECT_EQ(list.GetIndexBynID((DWORD)h), pos);
        ExpectConsistent(list);
    }
}

TEST(KeyList, BadHandlesAndIndexesAreRefusedAndChangeNothing) {
    CQVDOMemKey list;
    int keep = Add(list, 10, 1);
    int gone = Add(list, 20, 2);
    Add(list, 30, 3);
    // gone is a deleted handle and is checked with the handles that were never issued.
    ASSERT_TRUE(list.DeleteKey(gone));
    const std::vector<DWORD> times = Times(list);

    // Right after an edit and after a walk, which leave the list in different states.
    for (bool walked : {false, true}) {
        if (walked)
            Times(list);
        else
            ASSERT_TRUE(list.DeleteKey(Add(list, 40, 4)));
        const int badHandles[] = {-1, INT_MIN, gone, 1000, INT_MAX};
        for (int h : badHandles) {
            SCOPED_TRACE(h);
            // Preset to time 77 to show that a failed GetKey leaves the output untouched.
            _QVDOMEMFloatKeyEdit k = Key(77, 7);
            EXPECT_LT(list.NextKey(h), 0);
            EXPECT_FALSE(list.GetKey(h, &k));
            EXPECT_EQ(k.dwTime, 77u);
            EXPECT_FALSE(list.SetKey(h, &k));
            EXPECT_FALSE(list.DeleteKey(h));
            EXPECT_LT(list.GetIndexBynID((DWORD)h), 0);
        }
    }
    EXPECT_LT(list.GetIndexBynID(0x80000000u), 0);
    EXPECT_FALSE(list.GetKey(keep, nullptr));
    EXPECT_FALSE(list.SetKey(keep, nullptr));
    EXPECT_LT(list.AddKey(nullptr), 0);

    // With two keys left, sorted index 2 is one past the end.
    for (int i : {-1, 2, INT_MAX}) {
        _QVDOMEMFloatKeyEdit k{};
        EXPECT_FALSE(list.GetKeyBySortedIndex(i, &k));
    }
    EXPECT_FALSE(list.GetKeyBySortedIndex(0, nullptr));
    // Insert positions run from 0 to the count, so 3 is one past the end with two keys.
    for (int pos : {-1, 3, INT_MIN})
        EXPECT_LT(list.InsertKey(pos), 0);
    EXPECT_LT(list.FindKey(0, 0), 0);
    EXPECT_LT(list.FindKey(0, 6), 0);

    EXPECT_EQ(Times(list), times);
    ExpectConsistent(list);
}

TEST(KeyList, HandlesAreNeverIssuedTwice) {
    CQVDOMemKey list;
    std::vector<int> issued;
    for (int round = 0; round < 3; ++round) {
        // Each round issues five handles, four adds and one insert, and deletes one of them.
        for (int i = 0; i < 4; ++i)
            issued.push_back(Add(list, (DWORD)i));
        ASSERT_TRUE(list.DeleteKey(issued[issued.size() - 2]));
        issued.push_back(list.InsertKey(0));
        list.RemoveAll();
        EXPECT_EQ(list.GetKeyCount(), 0);
        // Every handle from this round and the earlier ones is refused after RemoveAll.
        for (int h : issued) {
            _QVDOMEMFloatKeyEdit k{};
            EXPECT_FALSE(list.GetKey(h, &k));
        }
    }
    std::vector<int> sorted = issued;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts duplicates side by side, so adjacent_find finds none only if all 15 handles
    // differ.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_GE(sorted.front(), 0);
}

// Random edits against a plain ordered vector; few distinct times so ties are common. The list
// first grows, then shrinks to nothing, so storage is both split and merged.
TEST(KeyList, RandomEditsMatchAReferenceModel) {
    struct ModelKey {
        int handle;
        DWORD time;
        float tag;
    };
    std::vector<ModelKey> model;
    std::vector<int> dead;
    // Index after the last key whose time is up to t, which is where AddKey puts a new key among
    // equal times.
    auto upper = [&](DWORD t) {
        return (int)(std::upper_bound(model.begin(), model.end(), t,
                                      [](DWORD v, const ModelKey& m) { return v < m.time; }) -
                     model.begin());
    };

    CQVDOMemKey list;
    // Fixed seed, so a failing step repeats on every run.
    std::mt19937 rng(20240607);
    float nextTag = 1;
    // Times 0 to 39 make ties common. The first 4000 steps favour adding, the later ones deleting,
    // and the loop ends early once the model is empty.
    for (int step = 0; step < 8000; ++step) {
        const bool growing = step < 4000;
        int op = (int)(rng() % 10);
        DWORD t = rng() % 40;
        if (!growing && model.empty())
            break;
        // While growing: add when fewer than 5 keys or op 0 to 2, insert at 3 to 4, set at 5 to 7,
        // delete at 8 to 9. While shrinking: add at 0, insert at 1, set at 2 to 3, delete at 4 to
        // 9.
        if ((growing && (model.size() < 5 || op < 3)) || (!growing && op == 0)) {
            float tag = nextTag++;
            int h = Add(list, t, tag);
            ASSERT_GE(h, 0);
            model.insert(model.begin() + upper(t), {h, t, tag});
        } else if (growing ? op < 5 : op < 2) {
            // The found position must match the model before the new key is placed there.
            int pos = list.FindKey(t, QVDOMEM_FIND_INSERT_POS);
            ASSERT_EQ(pos, upper(t));
            int h = list.InsertKey(pos);
            ASSERT_GE(h, 0);
            float tag = nextTag++;
            ASSERT_TRUE(Set(list, h, t, tag));
            model.insert(model.begin() + pos, {h, t, tag});
        } else if (growing ? op < 8 : op < 4) {
            size_t i = rng() % model.size();
            ModelKey m = model[i];
            // An odd op keeps the key's time, so only its tag changes and its place must not move.
            if (op % 2 == 1)
                t = m.time;
            m.tag = nextTag++;
            ASSERT_TRUE(Set(list, m.handle, t, m.tag));
            if (t == m.time) {
                model[i] = m;
            } else {
                // A moved key is erased and reinserted after the keys that share its new time.
                model.erase(model.begin() + (long)i);
                m.time = t;
                model.insert(model.begin() + upper(t), m);
            }
        } else {
            size_t i = rng() % model.size();
            ASSERT_TRUE(list.DeleteKey(model[i].handle));
            dead.push_back(model[i].handle);
            model.erase(model.begin() + (long)i);
        }

        std::vector<Walked> walk = Walk(list);
        ASSERT_EQ(walk.size(), model.size()) << "step " << step;
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(walk[i].handle, model[i].handle) << "step " << step;
            ASSERT_EQ(walk[i].tag, model[i].tag);
        }
        // Full checks every 50 steps, and on every step while fewer than 3 keys remain.
        if (step % 50 == 0 || model.size() < 3) {
            ExpectConsistent(list);
            for (int h : dead)
                ASSERT_LT(list.GetIndexBynID((DWORD)h), 0);
        }
    }
}

TEST(KeyList, LargeListsBuiltInOrderStayWalkable) {
    const int n = 100000;
    CQVDOMemKey list;
    int last = -1;
    for (int i = 0; i < n; ++i)
        last = Add(list, (DWORD)i);
    // The last added key, at time 99999, sits at index 99999.
    EXPECT_EQ(list.GetIndexBynID((DWORD)last), n - 1);
    int count = 0;
    for (int h = list.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = list.NextKey(h))
        ++count;
    EXPECT_EQ(count, n);
    _QVDOMEMFloatKeyEdit k{};
    // Middle index 50000 holds time 50000.
    ASSERT_TRUE(list.GetKeyBySortedIndex(n / 2, &k));
    EXPECT_EQ(k.dwTime, (DWORD)(n / 2));
}

} // namespace
