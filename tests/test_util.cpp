// Support library: the owning pointer, the levelled log output and the
// string and file helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "MorvelUtil.h"
#include "fixture.h"

using MorvelUtil::LogOutput;
using MorvelUtil::SmartPointer;

namespace {

// Counts destructor runs, so a test can tell which form of delete freed it.
struct Counted {
    // Static, so one count spans every instance; the fixture's SetUp zeroes it so each test's
    // totals start from 0.
    static int destroyed;
    ~Counted() { ++destroyed; }
};
int Counted::destroyed = 0;

class SmartPointerTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::destroyed = 0; }
};

TEST_F(SmartPointerTest, SingleHolderRunsTheDestructorOnceWhenItEnds)
{
    {
        // With false the holder frees one object when it ends; the array test below uses true and
        // sees every element destroyed.
        SmartPointer<Counted, false> holder(new Counted);
        EXPECT_FALSE(holder.isNull());
        EXPECT_EQ(0, Counted::destroyed);
    }
    EXPECT_EQ(1, Counted::destroyed);
}

TEST_F(SmartPointerTest, ArrayHolderFreesEveryElement)
{
    {
        // A plain constructor: a holder can be initialised with = new.
        SmartPointer<Counted, true> holder = new Counted[3];
    }
    // Three destructor runs show the whole array was freed with delete[], not only its first
    // element.
    EXPECT_EQ(3, Counted::destroyed);
}

TEST_F(SmartPointerTest, AssigningFreesThePreviousObject)
{
    SmartPointer<Counted, false> holder(new Counted);
    Counted* second = new Counted;
    // Assigning a raw pointer frees the held object first, so the count is 1 while second is still
    // alive and now held.
    holder = second;
    EXPECT_EQ(1, Counted::destroyed);
    EXPECT_TRUE(holder == second);
    EXPECT_EQ(second, holder.get());

    // Assigning nullptr frees the current object and leaves the holder empty, bringing the count
    // to 2.
    holder = nullptr;
    EXPECT_EQ(2, Counted::destroyed);
    EXPECT_TRUE(holder.isNull());
}

TEST_F(SmartPointerTest, AssigningToAnArrayHolderFreesTheWholeOldArray)
{
    SmartPointer<Counted, true> holder(new Counted[2]);
    // The old array of 2 is freed on assignment, giving 2; freeing the array of 4 later gives 2 +
    // 4 = 6.
    holder = new Counted[4];
    EXPECT_EQ(2, Counted::destroyed);
    holder = nullptr;
    EXPECT_EQ(6, Counted::destroyed);
}

TEST_F(SmartPointerTest, ReleaseControlHandsOverWithoutFreeing)
{
    Counted* released = nullptr;
    {
        SmartPointer<Counted, false> holder(new Counted);
        // releaseControl hands back the pointer and empties the holder, so leaving the scope
        // destroys nothing and the caller must delete it.
        released = holder.releaseControl();
        EXPECT_TRUE(holder.isNull());
    }
    EXPECT_EQ(0, Counted::destroyed);
    delete released;
    EXPECT_EQ(1, Counted::destroyed);

    // On an empty holder releaseControl yields nullptr rather than failing.
    SmartPointer<Counted, false> empty;
    EXPECT_EQ(nullptr, empty.releaseControl());
}

TEST_F(SmartPointerTest, AccessorsReachTheHeldObject)
{
    struct Pair {
        int first;
        int second;
    };
    SmartPointer<Pair, false> pair(new Pair{1, 2});
    EXPECT_EQ(2, pair->second);
    (*pair).first = 7;
    // Reading through a const reference checks that operator-> and get() also work on a const
    // holder.
    const SmartPointer<Pair, false>& constPair = pair;
    EXPECT_EQ(7, constPair->first);
    EXPECT_EQ(7, constPair.get()->first);

    SmartPointer<int, true> numbers(new int[3]{4, 5, 6});
    numbers[1] = 50; // indexed through the conversion to a raw pointer
    // The implicit conversion to a raw pointer shows the indexed write reached the held array.
    const int* raw = numbers;
    EXPECT_EQ(50, raw[1]);
    SmartPointer<int, true> empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_TRUE(empty == nullptr);
}

// LogOutput's state is process-wide and cannot be reset, so a fresh process is
// the only place to see it before anything is set. This runs in a child that
// re-executes the test binary, and reports through its exit status.
void checkFreshLogOutput()
{
    // Before any level is enabled, log(0) gives a stream over a nullBuf, and the next line checks
    // by address that level 1 shares that same stream.
    std::ostream& nullStream = LogOutput::log(0);
    bool ok = dynamic_cast<MorvelUtil::nullBuf*>(nullStream.rdbuf()) != nullptr;
    ok = ok && &LogOutput::log(1) == &nullStream;

    // An enabled level with no output stream set is dropped, not a crash.
    LogOutput::enableLevel(0);
    ok = ok && &LogOutput::log(0) == &nullStream;
    LogOutput::log(0) << "dropped" << std::endl;

    std::ostringstream out;
    LogOutput::setOutputStream(out);
    ok = ok && &LogOutput::log(0) == &out;
    LogOutput::log(0) << "kept" << std::endl;
    ok = ok && out.str() == "kept\n";
    // The child reports only through its exit status: 0 if every check held, 1 otherwise.
    std::exit(ok ? 0 : 1);
}

TEST(LogOutputTest, FreshProcessDropsEverythingUntilAStreamIsSet)
{
    // The threadsafe style makes the child re-execute the binary and run just this test, so its
    // LogOutput is untouched by tests that ran earlier in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern accepts any text the child writes to stderr.
    EXPECT_EXIT(checkFreshLogOutput(), ::testing::ExitedWithCode(0), "");
}

TEST(LogOutputTest, OnlyEnabledLevelsReachTheStream)
{
    std::ostringstream out;
    LogOutput::setOutputStream(out);
    // Enabled levels stay enabled for later tests in this process; only the stream is put back at
    // the end.
    LogOutput::enableLevel(0);
    LogOutput::enableLevel(3);
    LogOutput::enableLevel(3); // twice changes nothing

    EXPECT_EQ(&out, &LogOutput::log(0));
    EXPECT_EQ(&out, &LogOutput::log(3));
    // Levels beside the enabled ones, a large level and a negative one all fall back to the null
    // stream.
    for (int level : {1, 2, 4, 5, 1000, -1}) {
        SCOPED_TRACE(level);
        EXPECT_NE(&out, &LogOutput::log(level));
        EXPECT_NE(nullptr, dynamic_cast<MorvelUtil::nullBuf*>(LogOutput::log(level).rdbuf()));
    }

    LogOutput::log(0) << "a " << 12 << std::endl;
    LogOutput::log(1) << "dropped" << std::endl;
    LogOutput::log(-1) << "dropped too" << std::endl;
    LogOutput::log(3) << "b" << std::endl;
    EXPECT_EQ("a 12\nb\n", out.str());
    // Restores std::cout so no later log call writes into this test's ostringstream after it is
    // destroyed.
    LogOutput::setOutputStream(std::cout);
}

TEST(LogOutputTest, NegativeLevelIsNeverEnabled)
{
    std::ostringstream out;
    LogOutput::setOutputStream(out);
    // enableLevel(-1) is accepted without error but has no effect: log(-1) still misses the
    // stream.
    LogOutput::enableLevel(-1);
    EXPECT_NE(&out, &LogOutput::log(-1));
    LogOutput::setOutputStream(std::cout);
}

TEST(CaseFunctionsTest, ConvertChangesTheArgumentAndReturnsIt)
{
    std::string name = "Map.SAV";
    // The convert_to_ forms change the string in place and return it; the copy_to_ forms below
    // take a const string and return a new one.
    EXPECT_EQ("map.sav", MorvelUtil::convert_to_lower(name));
    EXPECT_EQ("map.sav", name);
    EXPECT_EQ("MAP.SAV", MorvelUtil::convert_to_upper(name));
    EXPECT_EQ("MAP.SAV", name);
}

TEST(CaseFunctionsTest, CopyLeavesTheArgumentAlone)
{
    const std::string name = "Map.SAV";
    EXPECT_EQ("map.sav", MorvelUtil::copy_to_lower(name));
    EXPECT_EQ("MAP.SAV", MorvelUtil::copy_to_upper(name));
    EXPECT_EQ("Map.SAV", name);
}

TEST(CaseFunctionsTest, OnlyAsciiLettersChangeCase)
{
    // Every byte but the 52 letters, including 0x80 to 0xFF and NUL.
    std::string others;
    // All 256 byte values minus the 52 ASCII letters, which leaves 204.
    for (int byte = 0; byte < 256; ++byte)
        if (!((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')))
            others.push_back(static_cast<char>(byte));
    ASSERT_EQ(256u - 52u, others.size());

    std::string converted = others;
    MorvelUtil::convert_to_lower(converted);
    EXPECT_EQ(others, converted);
    MorvelUtil::convert_to_upper(converted);
    EXPECT_EQ(others, converted);
    EXPECT_EQ(others, MorvelUtil::copy_to_lower(others));
    EXPECT_EQ(others, MorvelUtil::copy_to_upper(others));

    // Bytes 0xC4 and 0xE4 stay as they are in both directions while the ASCII letters change.
    EXPECT_EQ("abcxyz\xc4\xe4", MorvelUtil::copy_to_lower("ABCXYZ\xc4\xe4"));
    EXPECT_EQ("ABCXYZ\xc4\xe4", MorvelUtil::copy_to_upper("abcxyz\xc4\xe4"));
    EXPECT_EQ("", MorvelUtil::copy_to_lower(""));
    std::string empty;
    EXPECT_EQ("", MorvelUtil::convert_to_upper(empty));
}

TEST(FileExistsTest, TrueForAReadableFileOnly)
{
    fixture::TempDir dir;
    const std::string present = dir.path("present.sav");
    fixture::writeFile(present, {1, 2, 3});
    const std::string empty = dir.path("empty.mp");
    // A file with no bytes still counts as existing.
    fixture::writeFile(empty, {});

    EXPECT_TRUE(MorvelUtil::fileExists(present));
    EXPECT_TRUE(MorvelUtil::fileExists(empty));
    EXPECT_FALSE(MorvelUtil::fileExists(dir.path("missing.sav")));
    // A path through missing directories and the empty path both give false rather than throwing.
    EXPECT_FALSE(MorvelUtil::fileExists(dir.path("no/such/dir/file")));
    EXPECT_FALSE(MorvelUtil::fileExists(""));
}

} // namespace
