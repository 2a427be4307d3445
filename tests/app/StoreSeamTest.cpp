// The whole game's saves stopped at every step (create, write, sync, close, rename, folder sync) while
// the game boots (the save file's first write) and while the coins come in: a restart finds each store whole, holding
// the state before or after the frame that was saving, so the wallet holds what the last frame or
// the one in progress had — never more than was earned, never less than was kept.
#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"
#include "platform/core/Log.h"
#include "tests/app/TrackWorld.h"
#include "tests/engine/stores/CrashingStoreIo.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tl::app
{
namespace
{

constexpr const char* kCoinsKey = "KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_COINS";
// The frames in which every step is crashed: the boot, with the save file's first write, and the
// first coins, with a commit of the save file among them.
struct Window
{
    int first;
    int last;
};
constexpr Window kWindows[] = {{1, 20}, {1879, 1885}};
constexpr int kLastFrame = 1885;
constexpr int kCommitFrame = 1882;

struct Stored
{
    int coins = 0;
    int warnings = 0;
    bool bootstrapKey = false;
};

Stored Reopen(const std::filesystem::path& data)
{
    Log::Clear();
    FilePreferences prefs(data / "preferences.json", {false, nullptr});
    JsonSaveFile save(data / "gameData.json", {false, nullptr});
    save.LoadCache();
    Stored stored;
    stored.coins = prefs.GetInt(kCoinsKey, 0);
    stored.bootstrapKey = save.GetBool("DUMMY_KEY_FOR_BOOTSTRAPPING_DB", SaveLocation::Cache).value_or(false);
    for (const LogEntry& entry : Log::Entries())
        stored.warnings += entry.level >= LogLevel::Warning ? 1 : 0;
    Log::Clear();
    return stored;
}

// Plays the track, committing the save file at kCommitFrame, until `lastFrame`; returns the frames
// finished (the crash, if any, came in the next).
int Play(TrackWorld& run, int lastFrame, const std::function<void(int)>& afterFrame = {})
{
    int frame = 0;
    try
    {
        for (frame = 0; frame < lastFrame; ++frame)
        {
            run.world.Tick(1.0f / 60.0f);
            if (frame + 1 == kCommitFrame)
            {
                run.world.SetFocus(false);
                run.world.SetFocus(true);
            }
            if (afterFrame)
                afterFrame(frame + 1);
        }
    }
    catch (const test::SimulatedCrash&)
    {
    }
    return frame;
}

TEST(StoreSeamTest, ACrashAtEveryStepOfTheGamesSavesLeavesWholeStoresAndAccountedCoins)
{
    Log::SetEcho(false);
    // The reference: what a restart finds, and the store steps taken, at the end of every frame.
    std::vector<Stored> found(kLastFrame + 1);
    std::vector<int> steps(kLastFrame + 1, 0);
    {
        test::ScratchFolder data;
        test::CrashingStoreIo counter;
        TrackWorld run(data.Path(), &counter);
        Play(run, kLastFrame,
             [&](int frame)
             {
                 steps[frame] = counter.Steps();
                 for (const Window& window : kWindows)
                     if (frame >= window.first - 1 && frame <= window.last)
                         found[frame] = Reopen(data.Path());
             });
    }
    ASSERT_LT(found[kWindows[1].first - 1].coins, found[kLastFrame].coins) << "coins come in within the window";
    ASSERT_TRUE(found[kWindows[0].last].bootstrapKey) << "the save file is made within the boot's window";

    const test::CrashModel models[] = {test::CrashModel::ProcessDies, test::CrashModel::PowerCutZeroes,
                                       test::CrashModel::PowerCutTruncates};
    int crashes = 0;
    for (const Window& window : kWindows)
    {
        for (int step = steps[window.first - 1]; step < steps[window.last]; ++step)
        {
            // One crash model per step, in turn; a power cut also loses the unsynced renames.
            const test::CrashModel model = models[step % 3];
            test::ScratchFolder data;
            test::CrashingStoreIo io(step);
            int finished = 0;
            {
                TrackWorld run(data.Path(), &io);
                finished = Play(run, window.last);
            }
            ASSERT_LT(finished, window.last) << "step " << step << " was reached";
            io.CutPower(model, model == test::CrashModel::ProcessDies ? 0 : io.UnsyncedRenames());
            ++crashes;

            const Stored restart = Reopen(data.Path());
            const Stored& before = found[finished];
            const Stored& after = found[finished + 1];
            SCOPED_TRACE(fmt::format("crash at step {} in frame {}, model {}", step, finished + 1,
                                     static_cast<int>(model)));
            EXPECT_TRUE(restart.coins == before.coins || restart.coins == after.coins)
                << restart.coins << " coins; the frame before had " << before.coins << ", the frame itself "
                << after.coins;
            EXPECT_TRUE(restart.bootstrapKey == before.bootstrapKey || restart.bootstrapKey == after.bootstrapKey);
            EXPECT_LE(restart.warnings, 2) << "one line per store at most";
            EXPECT_EQ(Reopen(data.Path()).warnings, 0) << "the recovery sticks";
        }
    }
    EXPECT_GT(crashes, 20);
    RecordProperty("crashes", crashes);

    Log::SetEcho(true);
}

} // namespace
} // namespace tl::app
