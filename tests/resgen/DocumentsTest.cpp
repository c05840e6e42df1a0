// The default settings file and the help page.
#include "GeneratedFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the documents generator and checks the settings file and the two help pages by reading them
// back as text. DocumentsTest keeps one generated folder for the whole suite, IniValues turns the
// settings file into numbers, and Section cuts one language's part out of a page. The key tests
// hold the numbers against the scan code tables; the page tests search the HTML for exact strings,
// so a change of wording or markup in the generator can fail them. The tests only read the shared
// folder, so their order does not matter.
std::string ReadText(const GeneratedFolder& folder, const std::string& name) {
    const audiotest::Bytes bytes = folder.Read(name);
    return std::string(bytes.begin(), bytes.end());
}

// Scan codes the input dialog can show and store: the DIK side of its 98 pairs.
const std::set<int> kAssignable = {
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                   // digits
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20, // letters
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x3B, 0x3C,
    0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x64, // F keys
    0x65, 0x66, 0x47, 0x48, 0x49, 0x4B, 0x4C, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x37, 0x4A, // pad
    0x4E, 0xB5, 0xB3, 0x8D, 0xC7, 0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, // cursor
    0x0C, 0x0D, 0x1A, 0x1B, 0x27, 0x2B, 0x33, 0x34, 0x35, 0x3A, 0x45, 0x70, 0x79, // others
    0x7B, 0x7D, 0x91, 0x92, 0x93, 0x94, 0x95, 0x28,
};

// Keys whose hotkey value carries modifier flags: confirming the dialog would lose them.
const std::set<int> kLostByTheDialog = {0x45, 0x94, 0xCF, 0x2B, 0x28};

// gtest builds a new fixture object for each test, so the folder is static: the generator runs
// once in SetUpTestSuite and its output serves all the tests.
class DocumentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_docs = std::make_unique<GeneratedFolder>(GenerateDocuments);
        ASSERT_TRUE(s_docs->Ok());
    }
    static void TearDownTestSuite() { s_docs.reset(); }
    // Returns one number per line, in file order. It returns a value, so it can only use EXPECT
    // checks, as gtest's ASSERT macros need a void function; callers therefore assert the count
    // before they index the result.
    static std::vector<int> IniValues() {
        std::string text = ReadText(*s_docs, "Zanbit.ini");
        std::vector<int> values;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            EXPECT_NE(end, std::string::npos) << "the last line has no line end";
            if (end == std::string::npos) {
                // Without this break, npos + 1 would wrap to 0 and the loop would start again at
                // the top of the file for ever.
                break;
            }
            std::string line = text.substr(start, end - start);
            EXPECT_FALSE(line.empty());
            // Only digits and the minus sign may appear, so a space or a carriage return before
            // the line end fails too.
            EXPECT_EQ(line.find_first_not_of("-0123456789"), std::string::npos) << line;
            // The value is stored even when a check above has failed, which keeps later values at
            // their own line's index.
            values.push_back(std::atoi(line.c_str()));
            // Steps over the line end: in "17\n30\n" the first line ends at 2 and the next begins
            // at 3.
            start = end + 1;
        }
        return values;
    }
    static std::unique_ptr<GeneratedFolder> s_docs;
};

// The pointer is null until SetUpTestSuite fills it, so nothing may read the folder during static
// initialisation.
std::unique_ptr<GeneratedFolder> DocumentsTest::s_docs;

TEST_F(DocumentsTest, SettingsFileHasTwentyTwoDecimalLines) {
    std::vector<int> v = IniValues();
    // Fatal, because the fixed indices below would run past the end of a shorter list.
    ASSERT_EQ(v.size(), 22u);
    EXPECT_EQ(v[0], 0);  // the 960x640 window
    EXPECT_EQ(v[2], 1);  // sound effects on
    EXPECT_EQ(v[3], 1);  // music on
    EXPECT_EQ(v[11], 0); // joysticks off until chosen in the dialog
    EXPECT_EQ(v[19], 0);
    EXPECT_EQ(v[20], 2); // normal
    EXPECT_NE(v[21], 0); // colour-depth warning silenced
}

TEST_F(DocumentsTest, EveryDefaultKeyCanBeAssignedInTheDialogAndNoneIsShared) {
    std::vector<int> v = IniValues();
    ASSERT_EQ(v.size(), 22u);
    std::set<int> used;
    // The keys are at indices 4 to 10 for player 1 and 12 to 18 for player 2; index 11 between
    // them is the joystick setting and is left out.
    for (int first : {4, 12}) {
        for (int i = first; i < first + 7; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(kAssignable.count(v[i]), 1u) << "line " << i + 1 << " key " << v[i];
            // A separate check is needed because the five codes in kLostByTheDialog are in
            // kAssignable as well.
            EXPECT_EQ(kLostByTheDialog.count(v[i]), 0u) << "line " << i + 1;
            // One set serves both players, so a key used by player 1 and again by player 2 is
            // reported, not just a repeat within one player.
            EXPECT_TRUE(used.insert(v[i]).second) << "key " << v[i] << " is shared";
        }
    }
    EXPECT_EQ(used.size(), 14u);
}

TEST_F(DocumentsTest, PlayerOneUsesTheLeftOfTheKeyboardAndPlayerTwoTheRight) {
    std::vector<int> v = IniValues();
    ASSERT_EQ(v.size(), 22u);
    // Player 1: W A D S, then C V B. Player 2: the arrows, then , . /
    const int player1[7] = {0x11, 0x1E, 0x20, 0x1F, 0x2E, 0x2F, 0x30};
    // Both lists run up, left, right, down and then the three other keys, the order of the lines
    // in the file.
    const int player2[7] = {0xC8, 0xCB, 0xCD, 0xD0, 0x33, 0x34, 0x35};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(v[4 + i], player1[i]) << "line " << 5 + i;
        EXPECT_EQ(v[12 + i], player2[i]) << "line " << 13 + i;
    }
}

TEST_F(DocumentsTest, HelpPageIsOneValidUtf8PageInBothLanguages) {
    std::string html = ReadText(*s_docs, "Zanbit.html");
    // Besides catching a blank page, this keeps html.size() - 1 below from wrapping round.
    ASSERT_FALSE(html.empty());
    // Valid UTF-8, byte by byte.
    for (std::size_t i = 0; i < html.size();) {
        // The cast matters where char is signed: a byte above 0x7F would be negative and the
        // shifts would not give the patterns compared below.
        auto c = static_cast<unsigned char>(html[i]);
        // The lead byte's top bits give the number of bytes that follow it; 9 marks a byte that
        // cannot lead, such as a stray continuation byte. For E3 81 82, E3 >> 4 is 0xE, so two
        // bytes follow, and both 81 and 82 shifted right by 6 give 2.
        std::size_t extra = c < 0x80           ? 0
                            : (c >> 5) == 0x6  ? 1
                            : (c >> 4) == 0xE  ? 2
                            : (c >> 3) == 0x1E ? 3
                                               : 9;
        ASSERT_NE(extra, 9u) << "bad lead byte at " << i;
        // Checked before the inner loop, so a character cut off at the end of the page is not read
        // past the end.
        ASSERT_LE(i + extra, html.size() - 1);
        for (std::size_t k = 1; k <= extra; ++k) {
            ASSERT_EQ(static_cast<unsigned char>(html[i + k]) >> 6, 0x2) << "at " << i;
        }
        i += 1 + extra;
    }
    // rfind with position 0 can only match at the very start, so nothing may stand before the
    // doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("lang=\"ja\""), std::string::npos);
    EXPECT_NE(html.find("lang=\"en\""), std::string::npos);
    EXPECT_NE(html.find("<style>"), std::string::npos);
    // Self-contained: nothing is fetched from elsewhere.
    EXPECT_EQ(html.find("src="), std::string::npos);
    // This covers the whole text, so even a plain link or a written-out web address would fail the
    // test.
    EXPECT_EQ(html.find("http"), std::string::npos);
    EXPECT_NE(html.find("the Zanbit for Linux team"), std::string::npos);
    // The tag is 7 characters, so exactly one more, the line end, may follow it. As find gives the
    // first match, the tag cannot occur earlier either.
    EXPECT_EQ(html.find("</html>"), html.size() - 8);
}

TEST_F(DocumentsTest, HelpNamesEveryGaugeBandAndTheDefaultKeys) {
    std::string html = ReadText(*s_docs, "Zanbit.html");
    // The ranges are written with an en dash, so a page using a plain hyphen would not match. The
    // 100 is searched with its table cell, since the bare number could turn up elsewhere.
    for (const char* band : {"10–19", "20–29", "30–39", "40–49", "50–59", "60–69", "70–79", "80–89",
                             "90–99", "<td>100</td>"}) {
        std::size_t first = html.find(band);
        EXPECT_NE(first, std::string::npos) << band;
        // The second search starts one character past the first match, so it needs another
        // occurrence of the band.
        EXPECT_NE(html.find(band, first + 1), std::string::npos) << band << " in one language only";
    }
    for (const char* key :
         {"<kbd>W</kbd>", "<kbd>A</kbd>", "<kbd>S</kbd>", "<kbd>D</kbd>", "<kbd>C</kbd>",
          "<kbd>V</kbd>", "<kbd>B</kbd>", "<kbd>↑</kbd>", "<kbd>←</kbd>", "<kbd>→</kbd>",
          "<kbd>↓</kbd>", "<kbd>,</kbd>", "<kbd>.</kbd>", "<kbd>/</kbd>"}) {
        EXPECT_NE(html.find(key), std::string::npos) << key;
    }
    for (const char* gauge : {"gauge l\">L<", "gauge b\">B<", "gauge d\">D<"}) {
        EXPECT_NE(html.find(gauge), std::string::npos) << gauge;
    }
}

TEST_F(DocumentsTest, HelpCoversEveryModeAndWhatTheLevelAndTheCpuStrengthChange) {
    std::string html = ReadText(*s_docs, "Zanbit.html");
    const std::size_t english = html.find("lang=\"en\"");
    // substr throws when it is given npos, so the mark has to be found before the page is split.
    ASSERT_NE(english, std::string::npos);
    // This is everything before the first English mark, the page's head included, so it relies on
    // the Japanese part coming first in Zanbit.html.
    const std::string ja = html.substr(0, english);
    const std::string en = html.substr(english);
    for (const char* item :
         {"2人対戦", "CPU 対戦", "CPU観戦", "CPUの強さ", "試合の長さ", "ｱｰｹｰﾄﾞ", "ﾘﾌﾟﾚｲ再生",
          "ﾈｯﾄ対戦 ﾎｽﾄ", "<h2>試合</h2>", "<h2>アーケード</h2>", "<h2>リプレイ</h2>",
          "<h2>オンライン対戦</h2>", "乱入", "ZanbitArcade.ini", "試合を終了しますか?",
          "ルームコード", "ﾓｰﾄﾞ › 観戦"}) {
        EXPECT_NE(ja.find(item), std::string::npos) << item;
    }
    for (const char* item :
         {"Versus CPU", "CPU watch", "CPU strength", "Match length", "<h2>Matches</h2>",
          "<h2>Arcade</h2>", "<h2>Replays</h2>", "<h2>Online play</h2>", "ZanbitArcade.ini",
          "Room codes", "Watch a net match"}) {
        EXPECT_NE(en.find(item), std::string::npos) << item;
    }
    // The level's row says what it changes, and that the CPU's strength is another thing.
    const std::size_t level = ja.find("ﾚﾍﾞﾙの設定 › 簡単 / 普通 / 難しい");
    ASSERT_NE(level, std::string::npos);
    // Cuts from the label to the end of its table row, so that words found elsewhere on the page
    // cannot satisfy the two checks below.
    const std::string levelRow = ja.substr(level, ja.find("</tr>", level) - level);
    EXPECT_NE(levelRow.find("慣性"), std::string::npos) << levelRow;
    EXPECT_NE(levelRow.find("CPUの強さは変わりません"), std::string::npos) << levelRow;
}

// The section that begins with start, up to its end.
std::string Section(const std::string& html, const char* start) {
    // A missing start or a missing end tag both give an empty string; the text returned stops just
    // before the end tag.
    const std::size_t from = html.find(start);
    if (from == std::string::npos) {
        return std::string();
    }
    const std::size_t to = html.find("</section>", from);
    return to == std::string::npos ? std::string() : html.substr(from, to - from);
}

// The page a window in English opens has the same two parts as the help page, English first,
// and says it is in English.
TEST_F(DocumentsTest, TheEnglishPageHoldsTheSameTwoPartsEnglishFirst) {
    const std::string both = ReadText(*s_docs, "Zanbit.html");
    const std::string english = ReadText(*s_docs, "Zanbit-en.html");
    ASSERT_FALSE(english.empty());
    const char* const ja = "<section id=\"ja\"";
    const char* const en = "<section id=\"en\"";
    // Section gives an empty string for a part that is missing, and two empty strings would
    // compare as equal below, so the parts of the first page must be there.
    ASSERT_FALSE(Section(both, ja).empty());
    ASSERT_FALSE(Section(both, en).empty());
    EXPECT_EQ(Section(english, ja), Section(both, ja));
    EXPECT_EQ(Section(english, en), Section(both, en));
    // The comparisons above have already shown both parts to be present, so neither position is
    // npos here.
    EXPECT_LT(english.find(en), english.find(ja));
    EXPECT_LT(both.find(ja), both.find(en));
    EXPECT_NE(english.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(both.find("<html lang=\"ja\">"), std::string::npos);
}

TEST_F(DocumentsTest, TheGeneratorGivesIdenticalBytesOnEveryRun) {
    // A second run into a folder of its own, compared with the suite's: a time of day or a random
    // number written into a file would show up as a difference.
    GeneratedFolder other(GenerateDocuments);
    ASSERT_TRUE(other.Ok());
    for (const char* name : {"Zanbit.ini", "Zanbit.html", "Zanbit-en.html"}) {
        EXPECT_EQ(ReadText(*s_docs, name), ReadText(other, name)) << name;
    }
}

} // namespace
