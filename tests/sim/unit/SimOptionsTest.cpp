/*
 * Checks how SimOptions turns a command line into settings and which lines it refuses. Parse
 * builds an argv from a list of strings, runs the parser on it and hands back the success flag,
 * the options and the problem text together. Tests of accepted lines read the fields, including
 * the values that mean an option was not given, such as -1 or 0. Refused lines are rows of one
 * table, each with a piece of the expected message. Many rows concern combinations, since net
 * matches, watchers, replays and arcade runs shut out other options.
 */
#include "tools/sim/SimOptions.h"

#include "cpu/CpuLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// After a refusal the table test reads only problem, so nothing is laid down about what options
// holds then.
struct ParseResult {
    bool ok;
    SimOptions options;
    std::string problem;
};

// Takes the list by value, because argv needs pointers to writable characters that live until the
// parser returns. The strings die with this call while the result lives on, so the options must
// not keep pointers into argv.
ParseResult Parse(std::vector<std::string> args) {
    // Entry 0 is the program name, as in main. It has to go in before the pointers are collected,
    // since inserting moves the strings.
    args.insert(args.begin(), "zanbit-sim");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    ParseResult result{false, {}, {}};
    // The count alone tells the parser where to end, as no null pointer follows the last argument
    // here.
    result.ok = result.options.Parse(static_cast<int>(argv.size()), argv.data(), &result.problem);
    return result;
}

TEST(SimOptionsTest, ReadsEveryOption) {
    const ParseResult result =
        Parse({"--ticks", "40", "--input", "in.txt", "--state", "-", "--png", "pics", "--png-ticks",
               "30,10,20", "--audio-out", "a.wav", "--bench", "--check-alloc"});
    // ASSERT ends the test if the line was refused, so the fields below are read only after a
    // success, and the parser's own reason is printed.
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.options.ticks, 40);
    EXPECT_EQ(result.options.input, "in.txt");
    // A lone dash counts as the value of --state and is not mistaken for an option.
    EXPECT_EQ(result.options.state, "-");
    EXPECT_EQ(result.options.pngDir, "pics");
    // Given as 30,10,20 and expected in rising order, so the order on the command line does not
    // matter.
    EXPECT_EQ(result.options.pngTicks, (std::vector<long>{10, 20, 30}));
    EXPECT_EQ(result.options.audioOut, "a.wav");
    EXPECT_TRUE(result.options.bench);
    EXPECT_TRUE(result.options.checkAlloc);
}

TEST(SimOptionsTest, ReadsTheCpuOptions) {
    // --cpu can be repeated, one player at a time. Players 1 and 2 land in entries 0 and 1.
    const ParseResult both = Parse(
        {"--cpu", "1=5", "--cpu", "2=0", "--cpu-seed", "77", "--until-rounds", "3", "--summary"});
    ASSERT_TRUE(both.ok) << both.problem;
    EXPECT_EQ(both.options.cpuLevel[0], 5);
    EXPECT_EQ(both.options.cpuLevel[1], 0);
    EXPECT_EQ(both.options.cpuSeed, 77u);
    EXPECT_EQ(both.options.untilRounds, 3);
    EXPECT_TRUE(both.options.summary);
    // The rounds end the run unless a tick count is given too.
    EXPECT_EQ(both.options.ticks, SimOptions::MAX_TICKS);
    const ParseResult capped = Parse({"--until-rounds", "3", "--ticks", "500", "--cpu", "2=1"});
    ASSERT_TRUE(capped.ok) << capped.problem;
    EXPECT_EQ(capped.options.ticks, 500);
    // Level 0 is a real level, as the first line above shows, so a player without one is marked by
    // -1.
    EXPECT_EQ(capped.options.cpuLevel[0], -1);
    EXPECT_EQ(capped.options.cpuLevel[1], 1);
    const ParseResult none = Parse({});
    EXPECT_EQ(none.options.cpuLevel[0], -1);
    EXPECT_EQ(none.options.cpuLevel[1], -1);
    EXPECT_EQ(none.options.untilRounds, 0);
    EXPECT_FALSE(none.options.summary);
    // b: the beginner.
    const ParseResult beginner = Parse({"--cpu", "2=b", "--cpu", "1=2"});
    ASSERT_TRUE(beginner.ok) << beginner.problem;
    EXPECT_EQ(beginner.options.cpuLevel[0], 2);
    EXPECT_EQ(beginner.options.cpuLevel[1], CPU_LEVEL_BEGINNER);
}

TEST(SimOptionsTest, ReadsTheMatchOptions) {
    const ParseResult match = Parse({"--match-to", "3", "--cpu", "2=4", "--summary"});
    ASSERT_TRUE(match.ok) << match.problem;
    EXPECT_EQ(match.options.matchTo, 3);
    EXPECT_FALSE(match.options.arcade);
    // The match ends the run unless a tick count is given too.
    EXPECT_EQ(match.options.ticks, SimOptions::MAX_TICKS);
    // Arcade accepts a level for player 1, while a level for player 2 is refused in the table
    // further down.
    const ParseResult arcade = Parse({"--arcade", "--cpu", "1=5", "--ticks", "900"});
    ASSERT_TRUE(arcade.ok) << arcade.problem;
    EXPECT_TRUE(arcade.options.arcade);
    EXPECT_EQ(arcade.options.matchTo, 0);
    EXPECT_EQ(arcade.options.ticks, 900);
    EXPECT_EQ(arcade.options.cpuLevel[0], 5);
    const ParseResult none = Parse({});
    // 0 can mean that no match length was given, because --match-to 0 itself is refused.
    EXPECT_EQ(none.options.matchTo, 0);
    EXPECT_FALSE(none.options.arcade);
}

TEST(SimOptionsTest, ReadsTheVideoOption) {
    const ParseResult result = Parse({"--replay", "m.zrp", "--video", "out.webm"});
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.options.replay, "m.zrp");
    EXPECT_EQ(result.options.video, "out.webm");
}

TEST(SimOptionsTest, ReadsTheSeekOption) {
    const ParseResult result = Parse({"--replay", "m.zrp", "--seek", "0", "--verify"});
    ASSERT_TRUE(result.ok) << result.problem;
    // Frame 0 can be asked for, so it must stay distinct from having no --seek at all, which is
    // -1.
    EXPECT_EQ(result.options.seek, 0);
    EXPECT_EQ(Parse({"--replay", "m.zrp", "--seek", "60000"}).options.seek, 60000);
    EXPECT_EQ(Parse({"--replay", "m.zrp"}).options.seek, -1) << "none: from the first frame";
}

TEST(SimOptionsTest, ReadsTheRoomOptions) {
    const ParseResult host =
        Parse({"--net-host-room", "lobby.example:47810", "--stun", "203.0.113.1:3478", "--turn",
               "203.0.113.1:3479", "--turn-user", "zan", "--turn-password", "bit", "--ticks", "300",
               "--state", "h.jsonl"});
    ASSERT_TRUE(host.ok) << host.problem;
    EXPECT_TRUE(host.options.NetMatch());
    // The lobby stays one string with its port, whereas the STUN and TURN servers are split into
    // host and port.
    EXPECT_EQ(host.options.netHostRoom, "lobby.example:47810");
    EXPECT_EQ(host.options.iceServers.stunHost, "203.0.113.1");
    EXPECT_EQ(host.options.iceServers.stunPort, 3478);
    EXPECT_EQ(host.options.iceServers.turnHost, "203.0.113.1");
    EXPECT_EQ(host.options.iceServers.turnPort, 3479);
    EXPECT_EQ(host.options.iceServers.turnUser, "zan");
    EXPECT_EQ(host.options.iceServers.turnPassword, "bit");
    // The code as a player types it, tidied; the lobby without its port.
    const ParseResult join = Parse({"--net-join-room", "lobby.example", "ab2-c3d", "--record",
                                    "j.zrp", "--record-part", "100", "--ice-address", "127.0.0.1"});
    ASSERT_TRUE(join.ok) << join.problem;
    EXPECT_TRUE(join.options.NetMatch());
    EXPECT_EQ(join.options.netJoinRoom, "lobby.example");
    EXPECT_EQ(join.options.netRoomCode, "AB2C3D");
    EXPECT_TRUE(join.options.iceServers.stunHost.empty());
    EXPECT_EQ(join.options.iceServers.localAddress, "127.0.0.1");
}

TEST(SimOptionsTest, TheTickLimitItselfIsAccepted) {
    // Built from the constant so that the edge moves with it. The table below tries one tick more
    // and expects a refusal.
    const ParseResult result = Parse({"--bench", "--ticks", std::to_string(SimOptions::MAX_TICKS)});
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.options.ticks, SimOptions::MAX_TICKS);
}

// The number rows probe what a type can hold as well as the rules. Twenty nines do not fit in 64
// bits and are reported as no whole number, whereas 9223372036854775807 does fit and is refused
// for being over the limit. A seed of 4294967296 is one more than 32 bits can hold.
TEST(SimOptionsTest, RefusesWhatIsNotValid) {
    // Among the room rows, ABC12 is one character short, while ABCDE0 has six but its 0 is not
    // accepted. A lobby may come without a port, but not with port 0 or an empty host, and --stun
    // must have a port.
    const struct {
        // Without the program name, which Parse puts in front.
        std::vector<std::string> args;
        // A piece of the message, enough to tell which rule refused the line, so the words around
        // it can change. It also settles which rule answers when two could: hosting a room with
        // --arcade must get the message about arcade and matches, not the one listing what a net
        // match takes.
        const char* problemHas;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--net-watch", "127.0.0.1"}, "--net-watch needs HOST:PORT"},
        {{"--net-watch", ":47800"}, "--net-watch needs HOST:PORT"},
        {{"--net-watch", "h:0"}, "--net-watch"},
        {{"--net-watch", "h:47800", "--net-host", "47802"}, "a watcher (--net-watch) takes only"},
        {{"--net-watch", "h:47800", "--input", "in.txt"}, "a watcher (--net-watch) takes only"},
        {{"--net-watch", "h:47800", "--replay", "m.zrp"}, "a watcher (--net-watch) takes only"},
        {{"--net-watch", "h:47800", "--arcade"}, "a watcher (--net-watch) takes only"},
        {{"--net-watch", "h:47800", "--match-to", "3"}, "a watcher (--net-watch) takes only"},
        {{"--net-host-room", "127.0.0.1:47900", "--arcade"}, "no --replay or net match"},
        {{"--net-join-room", "127.0.0.1:47900", "ABC234", "--match-to", "2"},
         "no --replay or net match"},
        {{"--ticks"}, "--ticks needs a value"},
        {{"--ticks", "abc"}, "whole number"},
        {{"--ticks", "-5"}, "whole number"},
        {{"--ticks", "12x"}, "whole number"},
        {{"--ticks", "99999999999999999999"}, "whole number"},
        {{"--ticks", std::to_string(SimOptions::MAX_TICKS + 1)}, "at most 10000000000"},
        {{"--bench", "--ticks", "9223372036854775807"}, "at most 10000000000"},
        {{"--png", "pics"}, "go together"},
        {{"--png-ticks", "1,2"}, "go together"},
        {{"--png", "pics", "--png-ticks", "1,x"}, "--png-ticks needs a whole number"},
        {{"--png", "pics", "--png-ticks", "1,"}, "--png-ticks needs a whole number"},
        {{"--cpu", "3=1"}, "--cpu needs P=L"},
        {{"--cpu", "1=9"}, "--cpu needs P=L"},
        {{"--cpu", "x"}, "--cpu needs P=L"},
        {{"--cpu", "1=55"}, "--cpu needs P=L"},
        {{"--cpu", "1=-1"}, "--cpu needs P=L"},
        {{"--cpu", "1=bb"}, "--cpu needs P=L"},
        {{"--cpu", "1=B"}, "--cpu needs P=L"},
        {{"--cpu", "3=b"}, "--cpu needs P=L"},
        {{"--cpu"}, "--cpu needs a value"},
        {{"--cpu-seed", "x"}, "--cpu-seed needs a whole number"},
        {{"--cpu-seed", "4294967296"}, "--cpu-seed needs a whole number"},
        {{"--until-rounds", "0"}, "--until-rounds needs a number of rounds"},
        {{"--until-rounds", "two"}, "--until-rounds needs a number of rounds"},
        {{"--match-to"}, "--match-to needs a value"},
        {{"--match-to", "4"}, "--match-to needs the rounds to win: 1, 2, 3, 5 or 7, not '4'"},
        {{"--match-to", "0"}, "--match-to needs the rounds to win"},
        {{"--match-to", "-1"}, "--match-to needs the rounds to win"},
        {{"--match-to", "2x"}, "--match-to needs the rounds to win"},
        {{"--match-to", "99999999999999999999"}, "--match-to needs the rounds to win"},
        {{"--match-to", "2", "--replay", "m.zrp"}, "no --replay or net match"},
        {{"--arcade", "--net-host", "47800"}, "no --replay or net match"},
        {{"--arcade", "--net-join-room", "lobby", "ABC234"}, "no --replay or net match"},
        {{"--arcade", "--replay", "m.zrp"}, "no --replay or net match"},
        {{"--arcade", "--match-to", "3"}, "no --match-to or --cpu 2=L"},
        {{"--arcade", "--cpu", "2=1"}, "no --match-to or --cpu 2=L"},
        {{"--video", "out.webm"}, "goes with --replay FILE alone"},
        {{"--seek", "10"}, "--seek FRAME goes with --replay FILE"},
        {{"--replay", "m.zrp", "--seek"}, "--seek needs a value"},
        {{"--replay", "m.zrp", "--seek", "-3"}, "--seek needs a whole number"},
        {{"--replay", "m.zrp", "--seek", "12x"}, "--seek needs a whole number"},
        {{"--replay", "m.zrp", "--seek", "5", "--video", "o.webm"}, "not with --video"},
        {{"--replay", "m.zrp", "--video"}, "--video needs a value"},
        {{"--replay", "m.zrp", "--video", "o.mp4", "--verify"}, "goes with --replay FILE alone"},
        {{"--replay", "m.zrp", "--video", "o.mp4", "--audio-out", "a.wav"}, "alone"},
        {{"--replay", "m.zrp", "--video", "o.mp4", "--png", "p", "--png-ticks", "1"}, "alone"},
        {{"--net-host-room"}, "--net-host-room needs a value"},
        {{"--net-host-room", "lobby:0"}, "needs the lobby as HOST or HOST:PORT"},
        {{"--net-host-room", ":47810"}, "needs the lobby as HOST or HOST:PORT"},
        {{"--net-join-room", "lobby"}, "needs the lobby and a room code"},
        {{"--net-join-room", "lobby:x", "ABC234"}, "needs the lobby as HOST or HOST:PORT"},
        {{"--net-join-room", "lobby", "ABC12"}, "room code of six letters and digits"},
        {{"--net-join-room", "lobby", "ABCDE0"}, "room code of six letters and digits"},
        {{"--net-host-room", "lobby", "--stun", "stun.example"}, "--stun needs HOST:PORT"},
        {{"--net-host-room", "lobby", "--stun", "stun.example:"}, "--stun needs HOST:PORT"},
        {{"--net-host-room", "lobby", "--turn", "t:70000"}, "--turn needs HOST:PORT"},
        {{"--net-host-room", "lobby", "--turn", "t:3478", "--turn-user", "u"},
         "needs --turn-user U and --turn-password P"},
        {{"--net-host-room", "lobby", "--turn-password", "p"}, "go with --turn HOST:PORT"},
        {{"--net-host", "47800", "--stun", "s:3478"}, "go with --net-host-room or"},
        {{"--stun", "s:3478"}, "go with --net-host-room or"},
        {{"--ice-address", "127.0.0.1"}, "go with --net-host-room or"},
        {{"--net-host-room", "lobby", "--net-join-room", "lobby", "ABC234"}, "one side hosts"},
        {{"--net-join", "h:47800", "--net-host-room", "lobby"}, "one side hosts"},
        {{"--net-host-room", "lobby", "--cpu", "1=3"}, "a net match takes only"},
        {{"--net-join-room", "lobby", "ABC234", "--replay", "m.zrp"}, "a net match takes only"},
        {{"--record-part", "100", "--record", "m.zrp"}, "goes with a net match's --record"},
        {{"--net-watch-room", "lobby"}, "--net-watch-room needs the lobby and a room code"},
        {{"--net-watch-room", "lobby:x", "ABC234"}, "needs the lobby as HOST or HOST:PORT"},
        {{"--net-watch-room", "lobby", "ABCDE0"}, "room code of six letters and digits"},
        {{"--net-watch-room", "lobby", "ABC234", "--net-host-room", "lobby"},
         "a watcher (--net-watch-room) takes only"},
        {{"--net-watch-room", "lobby", "ABC234", "--input", "in.txt"},
         "a watcher (--net-watch-room) takes only"},
        {{"--net-watch-room", "lobby", "ABC234", "--net-watch", "h:47800"},
         "a watcher watches one match"},
    };
    // The checks are EXPECT, so one failing row does not hide the later ones, and a failure names
    // its row by the first argument.
    for (const auto& c : cases) {
        const ParseResult result = Parse(c.args);
        EXPECT_FALSE(result.ok) << c.args.front();
        // find returns npos when the piece is absent, so any other result means the message holds
        // it somewhere.
        EXPECT_NE(result.problem.find(c.problemHas), std::string::npos)
            << c.args.front() << ": " << result.problem;
    }
}

} // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so Parse is still within reach
// here.
TEST(SimOptionsTest, ReadsTheWatchOption) {
    const ParseResult watch = Parse({"--net-watch", "example.net:47800", "--ticks", "900",
                                     "--state", "s", "--record", "w.zrp"});
    ASSERT_TRUE(watch.ok) << watch.problem;
    // Watching by address splits host and port into two fields, while watching by room keeps the
    // lobby as one string.
    EXPECT_EQ(watch.options.netWatchHost, "example.net");
    EXPECT_EQ(watch.options.netWatchPort, 47800);
    EXPECT_FALSE(watch.options.NetMatch()); // a watcher plays no side
    EXPECT_EQ(watch.options.ticks, 900);
    // By room code, with the same servers as the players'.
    const ParseResult room = Parse({"--net-watch-room", "lobby.example:47810", "ab2-c3d", "--turn",
                                    "203.0.113.1:3479", "--turn-user", "zan", "--turn-password",
                                    "bit", "--state", "s", "--record", "w.zrp"});
    ASSERT_TRUE(room.ok) << room.problem;
    // Watches and NetMatch answer separate questions. A room watcher gives a room code and servers
    // as a player does, yet must not count as one of the two sides.
    EXPECT_TRUE(room.options.Watches());
    EXPECT_FALSE(room.options.NetMatch());
    EXPECT_EQ(room.options.netWatchRoom, "lobby.example:47810");
    // The code lands in the same field that joining a room uses, and it is tidied in the same way.
    EXPECT_EQ(room.options.netRoomCode, "AB2C3D");
    EXPECT_EQ(room.options.iceServers.turnHost, "203.0.113.1");
}

} // namespace
