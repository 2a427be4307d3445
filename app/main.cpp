/*
 * Defines the command line and hands control to the chosen command. Each subcommand binds its
 * options to fields of a local options struct, so parsing fills the structs directly and a field
 * without an option on the command line keeps its default. After parsing, the branch of the
 * subcommand that was given copies in the shared options where it uses them and returns the
 * command's result as the exit code. All options must be registered before the parse, and the
 * structs must live through it.
 */
#include "app/Commands.h"
#include "app/balance/BalanceOptions.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    using namespace tl::app;
    CLI::App cli{"Timberloop: the idle arcade game, headless or in a window"};
    // Without a subcommand the parse fails with a message, so the code after it can count on one
    // being there.
    cli.require_subcommand(1);

    // One struct serves several subcommands, because only one of them is parsed in a run.
    CommonOptions common;
    // Registers the same names on each command it is given. The options hold references into
    // `common`, so it must stay in place until parsing is over.
    auto addCommon = [&common](CLI::App* command)
    {
        command->add_option("--data-dir", common.dataDir,
                            "Folder for saves, preferences, settings and analytics");
        command->add_option("--seed", common.seed, "Seed of the random source");
        command->add_flag("--debug-keys", common.debugKeys,
                          "Turn on the debug keys: C adds 100 coins, X deletes every preference");
    };

    RunOptions run;
    CLI::App* runCommand = cli.add_subcommand("run", "Headless run (the autopilot plays at full speed)");
    addCommon(runCommand);
    // Lands in `common` but is added by hand, because only run and play offer it.
    runCommand->add_flag("--simulated-ads", common.simulatedAds,
                         "Give the simulated ad network ids of its own, so that ads fill and play");
    runCommand->add_option("--frames", run.frames, "Frames to step (overrides --seconds)");
    runCommand->add_option("--seconds", run.seconds,
                           "Game time to play, in seconds (default 600; the autopilot: the whole cycle)");
    runCommand->add_option("--dt", run.frameDt, "Real seconds per frame");
    runCommand->add_option("--input", run.inputTrack, "Play back this input track (JSON)");
    runCommand->add_option("--record", run.recordTrack, "Record the input of this run to a track (JSON)");
    runCommand->add_option("--series", run.series, "Write the run's time series (CSV) to this file");
    // Zero and negative periods are refused while parsing. SeriesSampler would otherwise replace
    // them with 60 without a word.
    runCommand->add_option("--series-every", run.seriesEvery, "Game seconds between rows of the series")
        ->check(CLI::PositiveNumber);
    // Kept as plain text here. The parser has no check for it, so a bad key is not a command line
    // error.
    runCommand->add_option("--set", run.overrides,
                           "Change a designer value for this run: upgrades.UPGRADABLE.Field=VALUE");
    runCommand->add_flag("--autopilot", run.autopilot, "The autopilot plays from the start-up scene");
    // The parser does not tie this to --autopilot: given alone it is accepted and stored. The same
    // holds for --until-level and --strategy.
    runCommand->add_option("--levels", run.levels, "With --autopilot: stop after this many completed levels");
    runCommand->add_option("--until-level", run.untilLevel,
                           "With --autopilot: stop once the level counter reaches this level");
    // This and the other options bound to `run.watch` fill a nested struct, which reaches
    // RunCommand as part of `run`.
    runCommand->add_option("--hash-every", run.watch.hashEvery, "Print the world's state hash every S game seconds");
    runCommand->add_option("--check-every", run.watch.checkEvery,
                           "Check the invariants (coins, items, positions, objects, memory) every S game seconds");
    runCommand->add_option("--save-every", run.watch.saveEvery, "Save (a focus loss and regain) every S game seconds");
    runCommand->add_flag("--ledger", run.watch.ledger, "Print the coins after every frame that changed them");
    runCommand->add_option("--max-objects", run.watch.limits.maxObjects, "Object count the checks allow");
    runCommand->add_option("--strategy", run.strategy,
                           "With --autopilot: default, greedy, saver or no-ads");

    PlayOptions play;
    CLI::App* playCommand = cli.add_subcommand("play", "The game in a window");
    addCommon(playCommand);
    playCommand->add_flag("--simulated-ads", common.simulatedAds,
                          "Give the simulated ad network ids of its own, so that ads fill and play");
    // Positional, so it is given without dashes, as in "play 2". The text is stored as typed, and
    // a name and an index look alike to the parser.
    playCommand->add_option("scene", play.scene,
                            "Open this scene (name or build index) instead of the start-up one");
    playCommand->add_flag("--autopilot", play.autopilot, "Watch the autopilot play");
    playCommand->add_option("--screenshot", play.screenshot,
                            "Write a PNG of the last frame and exit (with --frames)");
    playCommand->add_option("--frames", play.frames,
                            "Frames to run before exiting (default 60 with --screenshot)");
    playCommand->add_option("--width", play.width, "Window width at the start");
    playCommand->add_option("--height", play.height, "Window height at the start");
    playCommand->add_flag("--overlay", play.overlay, "Open the overlay (F1) from the start");

    CLI::App* benchCommand =
        cli.add_subcommand("bench", "Performance scenarios (extra arguments go to Google Benchmark)");
    addCommon(benchCommand);
    // Arguments the parser does not know are kept instead of failing the parse, and the dispatch
    // below passes them on. The shared options, such as --seed, are taken out first and do not
    // reach the benchmark library.
    benchCommand->allow_extras();

    BalanceOptions balance;
    CLI::App* balanceCommand = cli.add_subcommand("balance", "Many autopilot runs: progression curves");
    addCommon(balanceCommand);
    balanceCommand->add_option("--runs", balance.runs, "Runs per economy (seeds --seed, --seed + 1, ...)");
    balanceCommand->add_option("--jobs", balance.jobs, "Runs at once, each a process of its own");
    balanceCommand->add_option("--levels", balance.levels, "Levels each autopilot run plays");
    balanceCommand->add_option("--strategy", balance.strategy, "The autopilot's strategy");
    balanceCommand->add_option("--out", balance.out, "Folder for the runs, summary.md and plots/");
    balanceCommand->add_option("--input", balance.input,
                               "Runs replay this input track instead of the autopilot");
    balanceCommand->add_option("--minutes", balance.minutes, "Game minutes a run plays at most");
    balanceCommand
        ->add_option("--series-every", balance.seriesEvery, "Game seconds between rows of the series")
        ->check(CLI::PositiveNumber);
    balanceCommand->add_option("--stall-minutes", balance.stallMinutes,
                               "A run that bought nothing for its last this many minutes has stalled");
    balanceCommand->add_option("--set", balance.overrides,
                               "Change a designer value for every run: upgrades.UPGRADABLE.Field=VALUE");
    // Takes exactly two values after the one option name, so a single economy is a parse error. An
    // example is --compare base upgrades.PLAYER_SPEED.GrowthRate=1.25.
    balanceCommand
        ->add_option("--compare", balance.compare,
                     "Two economies: override sets (KEY=VALUE,... or base) or output folders")
        ->expected(2);
    balanceCommand->add_option("--jobs-file", balance.jobsFile,
                               "Write one shell command per run here instead of running them");
    balanceCommand->add_option("--merge", balance.merge, "Summarise these output folders instead of running");
    // A callback rather than a bound field, because giving the flag has to set `plots` to false,
    // while a bound flag would set it to true.
    balanceCommand->add_flag(
        "--no-plots", [&balance](int64_t) { balance.plots = false; }, "Draw no PNGs");

    // Stays empty when no path is given and is passed on that way, so the default folder is not
    // filled in here.
    std::vector<std::filesystem::path> checkPaths;
    CLI::App* checkCommand = cli.add_subcommand("check", "Validate content files and print every error");
    addCommon(checkCommand);
    checkCommand->add_option("paths", checkPaths, "Files or folders (default: content/)");

    // Does without the shared options: it has a --seed of its own, and registering that name twice
    // on one command is an error in the parser library.
    KillTestOptions killTest;
    CLI::App* killTestCommand = cli.add_subcommand(
        "killtest", "Kill a saving run with SIGKILL at random moments and check the stores after each");
    killTestCommand->add_option("--kills", killTest.kills, "Kills to make");
    killTestCommand->add_option("--jobs", killTest.jobs, "Children at once");
    killTestCommand->add_option("--seed", killTest.seed, "Seed of the kill moments");
    killTestCommand->add_option("--work", killTest.workFolder, "Folder for the children's data folders");
    // Everything after -- goes to this list, even words that look like options. In "killtest
    // --kills 5 -- prog --seed 3" the seed belongs to the child command and `killTest.seed` keeps
    // its default.
    killTestCommand->add_option("child", killTest.child,
                                "The child command after --; {data} stands for its data folder "
                                "(default: a run of the core-loop track)");

    // On a parse error this prints the message and returns from main with the library's exit code.
    // A request for help leaves the same way, with code 0. The option structs hold only their
    // defaults above this point.
    CLI11_PARSE(cli, argc, argv);

    if (runCommand->parsed())
    {
        // The copy has to come after the parse; made earlier it would carry the defaults. The play
        // and balance branches do the same.
        run.common = common;
        return RunCommand(run);
    }
    if (killTestCommand->parsed())
        return KillTestCommand(killTest);
    if (playCommand->parsed())
    {
        play.common = common;
        return PlayCommand(play);
    }
    if (benchCommand->parsed())
        return BenchCommand(common, benchCommand->remaining());
    if (balanceCommand->parsed())
    {
        balance.common = common;
        return BalanceCommand(balance);
    }
    if (checkCommand->parsed())
        return CheckCommand(common, checkPaths);
    // A fallback for when no branch matched. The required subcommand keeps normal use from getting
    // here, and a new subcommand without a branch of its own would end with this code.
    return 2;
}
