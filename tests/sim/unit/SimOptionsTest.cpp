#include "tools/sim/SimOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ParseResult {
    bool ok;
    SimOptions options;
    std::string problem;
};

ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zanbit-sim");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    ParseResult result{false, {}, {}};
    result.ok = result.options.Parse(static_cast<int>(argv.size()), argv.data(), &result.problem);
    return result;
}

TEST(SimOptionsTest, ReadsEveryOption) {
    const ParseResult result =
        Parse({"--ticks", "40", "--input", "in.txt", "--state", "-", "--png", "pics", "--png-ticks",
               "30,10,20", "--audio-out", "a.wav", "--bench", "--check-alloc"});
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.options.ticks, 40);
    EXPECT_EQ(result.options.input, "in.txt");
    EXPECT_EQ(result.options.state, "-");
    EXPECT_EQ(result.options.pngDir, "pics");
    EXPECT_EQ(result.options.pngTicks, (std::vector<long>{10, 20, 30}));
    EXPECT_EQ(result.options.audioOut, "a.wav");
    EXPECT_TRUE(result.options.bench);
    EXPECT_TRUE(result.options.checkAlloc);
}

TEST(SimOptionsTest, TheTickLimitItselfIsAccepted) {
    const ParseResult result = Parse({"--bench", "--ticks", std::to_string(SimOptions::MAX_TICKS)});
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.options.ticks, SimOptions::MAX_TICKS);
}

TEST(SimOptionsTest, RefusesWhatIsNotValid) {
    const struct {
        std::vector<std::string> args;
        const char* problemHas;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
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
    };
    for (const auto& c : cases) {
        const ParseResult result = Parse(c.args);
        EXPECT_FALSE(result.ok) << c.args.front();
        EXPECT_NE(result.problem.find(c.problemHas), std::string::npos)
            << c.args.front() << ": " << result.problem;
    }
}

} // namespace
