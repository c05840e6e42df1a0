/*
 * Shows the game's picture in a Qt widget with the overlay on top, and turns key, joystick and
 * mouse input into overlay commands or playback seeks. A game tick enters through PaintTick, which
 * either repaints at once or marks a paint as owed and leaves it to PresentDue at the next
 * refresh. paintEvent first tries to write the picture straight into the window's buffer, falls
 * back to converting the primary surface, blackens the rest and draws the overlay last. The
 * picture rectangle, the playback bar's place and the notes on what the last paint left in the
 * buffer are shared between these steps.
 */
#include "app/qt/CGameView.h"

#include "app/CMainFrame.h"
#include "app/CNetMarkText.h"
#include "app/CPixelFont.h"
#include "app/PictureRect.h"
#include "app/qt/CLanguage.h"
#include "app/qt/COverlayPainter.h"
#include "arcade/MatchTime.h"
#include "cpu/CpuLevel.h"
#include "host/input/Joystick.h"
#include "host/video/Display.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The overlay's lettering, read once for every view of the process.
const CPixelFont& OverlayFont() {
    static CPixelFont font;
    // Set before the attempt, so a font that fails to load is reported once and not looked for
    // again at each paint.
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string problem;
        if (!font.LoadSystem(&problem)) {
            std::fprintf(stderr, "overlay font: %s; the overlay shows no lettering\n",
                         problem.c_str());
        }
    }
    return font;
}

// The overlay's texts are written into fixed buffers: a paint allocates nothing.
constexpr std::size_t TEXT_MAX = 64;

// The overlay's words in the window's language, made again only after it changed, so that a
// paint allocates nothing.
enum Word {
    // These values index both WORD_SOURCES and g_words, so a new word goes at the same place in
    // the enum and in the source list, before WORD_COUNT.
    WORD_RESUME,
    WORD_RESTART,
    WORD_CPU_LEVEL,
    WORD_TITLE,
    WORD_RELAY,
    WORD_DIRECT,
    WORD_WAITING,
    WORD_DELAY,
    WORD_ROLLBACKS,
    WORD_REMATCH,
    WORD_WATCH_REPLAY,
    WORD_CONTINUE,
    WORD_GIVE_UP,
    WORD_EASY,
    WORD_NORMAL,
    WORD_HARD,
    WORD_CHALLENGER,
    WORD_COUNT
};
// The macro only marks the texts for the translation tools; the lookup happens in UpdateWords,
// under the same "CGameView" context.
const char* const WORD_SOURCES[WORD_COUNT] = {QT_TRANSLATE_NOOP("CGameView", "ｹﾞｰﾑに戻る"),
                                              QT_TRANSLATE_NOOP("CGameView", "最初からやり直す"),
                                              QT_TRANSLATE_NOOP("CGameView", "CPUの強さ"),
                                              QT_TRANSLATE_NOOP("CGameView", "ﾀｲﾄﾙに戻る"),
                                              QT_TRANSLATE_NOOP("CGameView", "中継"),
                                              QT_TRANSLATE_NOOP("CGameView", "直接"),
                                              QT_TRANSLATE_NOOP("CGameView", "待機中"),
                                              QT_TRANSLATE_NOOP("CGameView", "遅延"),
                                              QT_TRANSLATE_NOOP("CGameView", "ﾛｰﾙﾊﾞｯｸ"),
                                              QT_TRANSLATE_NOOP("CGameView", "再戦"),
                                              QT_TRANSLATE_NOOP("CGameView", "ﾘﾌﾟﾚｲを見る"),
                                              QT_TRANSLATE_NOOP("CGameView", "ｺﾝﾃｨﾆｭｰ"),
                                              QT_TRANSLATE_NOOP("CGameView", "あきらめる"),
                                              QT_TRANSLATE_NOOP("CGameView", "簡単"),
                                              QT_TRANSLATE_NOOP("CGameView", "普通"),
                                              QT_TRANSLATE_NOOP("CGameView", "難しい"),
                                              QT_TRANSLATE_NOOP("CGameView", "乱入!")};
// Room for 32 bytes of text; a longer translation is cut there. Kana and kanji take three bytes
// each, so the eight characters of "最初からやり直す" use 24.
constexpr std::size_t WORD_MAX = 33; // bytes of UTF-8 with the end
// One table for all views. ResultsItemText and ArcadeItemText hand out pointers into it, which
// stay valid while the words behind them change with the language.
char g_words[WORD_COUNT][WORD_MAX] = {};
// The start value stands for "none made yet", so that the first UpdateWords finds a different
// generation and fills the table.
unsigned g_wordsOf = ~0u; // the language generation they were made for

// Called from the constructor and at the start of DrawOverlay, before a paint takes any pointer
// into g_words. While the language stays the same it costs one comparison.
void UpdateWords() {
    if (g_wordsOf == CLanguage::Generation()) {
        return;
    }
    g_wordsOf = CLanguage::Generation();
    for (int i = 0; i < WORD_COUNT; ++i) {
        // Where no translation is installed, translate gives back the source text, so the Japanese
        // word is shown.
        const QByteArray text = QCoreApplication::translate("CGameView", WORD_SOURCES[i]).toUtf8();
        std::snprintf(g_words[i], WORD_MAX, "%s", text.constData());
    }
}

// Frames (100 a second) as minutes and seconds.
void PlayTimes(char (&text)[TEXT_MAX], std::uint32_t played, std::uint32_t length) {
    // 6000 frames make a minute. 12345 played frames give 12345 / 6000 = 2 minutes and 123 % 60 =
    // 3 seconds, shown as "2:03".
    std::snprintf(text, sizeof(text), "%u:%02u / %u:%02u", played / 6000, played / 100 % 60,
                  length / 6000, length / 100 % 60);
}

// Writes one pause menu row. The texts are made anew for each paint because the strength row
// changes with cpuLevel.
void PauseItemText(char (&text)[TEXT_MAX], int item, int cpuLevel) {
    switch (item) {
    case PAUSE_RESUME:
        std::snprintf(text, sizeof(text), "%s", g_words[WORD_RESUME]);
        break;
    case PAUSE_RESTART:
        std::snprintf(text, sizeof(text), "%s", g_words[WORD_RESTART]);
        break;
    case PAUSE_CPU_LEVEL:
        // The arrows say which way the strength can still go.
        std::snprintf(text, sizeof(text), "%s %s Lv%d %s", g_words[WORD_CPU_LEVEL],
                      cpuLevel > CPU_LEVEL_MIN ? "◀" : " ", cpuLevel,
                      cpuLevel < CPU_LEVEL_MAX ? "▶" : " ");
        break;
    case PAUSE_TITLE:
        std::snprintf(text, sizeof(text), "%s", g_words[WORD_TITLE]);
        break;
    default:
        // An unknown item becomes an empty row, so the measuring and drawing that follow still get
        // a terminated string.
        text[0] = 0;
        break;
    }
}

// A match's time, 100 frames a second, as the results show it.
void MatchTime(char (&text)[TEXT_MAX], const char* label, std::uint32_t frames) {
    // FormatMatchTime writes into this buffer, which has to live until snprintf has copied the
    // result.
    char time[24];
    std::snprintf(text, sizeof(text), "%s %s", label, FormatMatchTime(frames, time, sizeof(time)));
}

// Who a side is on the results: "1P", "2P" or the CPU and its strength.
constexpr std::size_t SIDE_NAME_MAX = 20;
// A negative cpuLevel marks a side played by a person; from 0 up it is the strength of the CPU.
void SideName(char (&text)[SIDE_NAME_MAX], int side, int cpuLevel) {
    if (cpuLevel >= 0) {
        // The remainder keeps the number to two digits, so the name has a known greatest length
        // well within SIDE_NAME_MAX.
        std::snprintf(text, sizeof(text), "CPU Lv%d", cpuLevel % 100);
    } else {
        std::snprintf(text, sizeof(text), side == 0 ? "1P" : "2P");
    }
}

// The result points into g_words or to a literal and is never null; an unknown item gives an empty
// row.
const char* ResultsItemText(int item) {
    switch (item) {
    case RESULTS_REMATCH:
        return g_words[WORD_REMATCH];
    case RESULTS_WATCH_REPLAY:
        return g_words[WORD_WATCH_REPLAY];
    case RESULTS_TITLE:
        return g_words[WORD_TITLE];
    default:
        return "";
    }
}

// Works as ResultsItemText does, for the items of the arcade's menu.
const char* ArcadeItemText(int item) {
    switch (item) {
    case ARCADE_CONTINUE:
        return g_words[WORD_CONTINUE];
    case ARCADE_GIVE_UP:
        return g_words[WORD_GIVE_UP];
    case ARCADE_TITLE:
        return g_words[WORD_TITLE];
    default:
        return "";
    }
}

// A screen over the match, in the middle of the picture: a large heading, a few lines, and a
// menu with the chosen item marked.
constexpr int SCREEN_LINES_MAX = 6;
// The functions that fill a ScreenText cut their item count to this, which keeps the items array
// in bounds. The lines need no such cut: the fullest screen has four.
constexpr int SCREEN_ITEMS_MAX = 3;
struct ScreenText {
    // Points to a literal or to headingText in the same object. A copied ScreenText would still
    // point into the original, so it is filled and drawn in place and passed by reference.
    const char* heading = "";
    char headingText[TEXT_MAX] = {}; // where a heading of its own is written
    QColor headingColour = COverlayPainter::HIGHLIGHT;
    char lines[SCREEN_LINES_MAX][TEXT_MAX] = {};
    QColor lineColours[SCREEN_LINES_MAX];
    int lineCount = 0;
    const char* items[SCREEN_ITEMS_MAX] = {};
    int itemCount = 0;
    int selected = 0;
};

// Measures everything first, because the panel has to be painted before the text that lies on it.
// The vertical steps of the drawing below repeat the sums of the height, so a changed gap must be
// changed in both.
void DrawScreen(COverlayPainter& overlay, const QRect& picture, const ScreenText& screen) {
    const int u = overlay.Unit();
    const int line = overlay.TextHeight();
    const int rowHeight = line + 4 * u;
    // The width of the cursor mark and a gap of 4 units. It is kept for rows without a mark too,
    // so the texts do not shift when the choice moves.
    const int indent = (COverlayPainter::MARK_SIZE + 4) * u;
    int widest = overlay.TextWidth(screen.heading, 2);
    for (int i = 0; i < screen.lineCount; ++i) {
        widest = std::max(widest, overlay.TextWidth(screen.lines[i]));
    }
    for (int i = 0; i < screen.itemCount; ++i) {
        widest = std::max(widest, overlay.TextWidth(screen.items[i]) + indent);
    }
    // 12 units of margin on either side of the widest text.
    const int width = widest + 24 * u;
    const int menuHeight = screen.itemCount > 0 ? 6 * u + screen.itemCount * rowHeight : 0;
    // From the top: a margin, the double-size heading, a gap, the lines, the menu with its own gap
    // of 6 units, and the lower margin. With two lines and three items that is 28 units, the
    // heading and five rows.
    const int height =
        8 * u + overlay.TextHeight(2) + 8 * u + screen.lineCount * rowHeight + menuHeight + 6 * u;
    const QRect box(picture.center().x() - width / 2, picture.center().y() - height / 2, width,
                    height);
    overlay.Panel(box, true);
    overlay.TextCentered(box.center().x(), box.top() + 8 * u, screen.heading, screen.headingColour,
                         2);
    int y = box.top() + 8 * u + overlay.TextHeight(2) + 8 * u;
    for (int i = 0; i < screen.lineCount; ++i) {
        overlay.TextCentered(box.center().x(), y, screen.lines[i], screen.lineColours[i]);
        y += rowHeight;
    }
    // The gap that menuHeight counts; without items nothing is drawn after it.
    y += 6 * u;
    // The rows are centred as one block and share a left edge, so the widest row decides where all
    // of them start.
    int itemsWidth = 0;
    for (int i = 0; i < screen.itemCount; ++i) {
        itemsWidth = std::max(itemsWidth, overlay.TextWidth(screen.items[i]) + indent);
    }
    const int x = box.center().x() - itemsWidth / 2;
    for (int i = 0; i < screen.itemCount; ++i) {
        const bool chosen = i == screen.selected;
        if (chosen) {
            overlay.Mark(x, y + 4 * u, COverlayPainter::MARK_CURSOR, COverlayPainter::HIGHLIGHT);
        }
        overlay.Text(x + indent, y, screen.items[i],
                     chosen ? COverlayPainter::HIGHLIGHT : COverlayPainter::DIM);
        y += rowHeight;
    }
}

// Fills the screen for a finished match. The winner's number is used as an index into cpuLevels,
// so it must be 0 or 1.
void ResultsScreen(const OverlayResults& results, ScreenText* screen) {
    char winner[SIDE_NAME_MAX];
    SideName(winner, results.winner, results.cpuLevels[results.winner]);
    std::snprintf(screen->headingText, sizeof(screen->headingText), "%s WIN!", winner);
    // Set only once the text is written into the same object; with side 0 played by a person and
    // winning it reads "1P WIN!".
    screen->heading = screen->headingText;
    char names[2][SIDE_NAME_MAX];
    for (int side = 0; side < 2; ++side) {
        SideName(names[side], side, results.cpuLevels[side]);
    }
    int n = 0;
    // The remainders hold each count of wins to three digits, so the line has a bounded length and
    // fits TEXT_MAX.
    std::snprintf(screen->lines[n], TEXT_MAX, "%s  %d - %d  %s", names[0], results.wins[0] % 1000,
                  results.wins[1] % 1000, names[1]);
    screen->lineColours[n++] = COverlayPainter::TEXT;
    MatchTime(screen->lines[n], "TIME", results.frames);
    screen->lineColours[n++] = COverlayPainter::TEXT;
    screen->lineCount = n;
    screen->itemCount = std::min(results.itemCount, SCREEN_ITEMS_MAX);
    for (int i = 0; i < screen->itemCount; ++i) {
        screen->items[i] = ResultsItemText(results.items[i]);
    }
    screen->selected = results.selected;
}

// Fills the screen for two cases: a lost match that may be continued, and the end of the arcade
// run. The caller asks for it only with ARCADE_SCREEN_LOST or ARCADE_SCREEN_FINAL, so the else
// branch means the latter.
void ArcadeEndScreen(const OverlayArcade& arcade, ScreenText* screen) {
    // Used in the line of the best result alone; a level outside 1 to 3 leaves its brackets empty.
    const char* level = arcade.gameLevel == 1   ? g_words[WORD_EASY]
                        : arcade.gameLevel == 2 ? g_words[WORD_NORMAL]
                        : arcade.gameLevel == 3 ? g_words[WORD_HARD]
                                                : "";
    int n = 0;
    if (arcade.screen == ARCADE_SCREEN_LOST) {
        screen->heading = "LOSE...";
        screen->headingColour = QColor(255, 140, 150);
        // The stage is counted from 0 and shown from 1: stage 2 of 7 reads "STAGE 3/7".
        std::snprintf(screen->lines[n], TEXT_MAX, "STAGE %d/%d  %s  CPU Lv%d", arcade.stage + 1,
                      arcade.stages, arcade.name, arcade.strength);
        screen->lineColours[n++] = COverlayPainter::TEXT;
        std::snprintf(screen->lines[n], TEXT_MAX, "CONTINUE %d", arcade.continues);
        screen->lineColours[n++] = COverlayPainter::DIM;
    } else {
        screen->heading = arcade.finished ? "ALL CLEAR!" : "GAME OVER";
        MatchTime(screen->lines[n], "TIME", arcade.frames);
        screen->lineColours[n++] = COverlayPainter::TEXT;
        std::snprintf(screen->lines[n], TEXT_MAX, "ROUNDS LOST %d   CONTINUE %d", arcade.roundsLost,
                      arcade.continues);
        screen->lineColours[n++] = COverlayPainter::TEXT;
        // Without a stored best there is nothing to show, and bestFrames and bestContinues are not
        // read.
        if (arcade.bestSet) {
            char time[24];
            std::snprintf(screen->lines[n], TEXT_MAX, "BEST (%s)  %s  CONTINUE %d", level,
                          FormatMatchTime(arcade.bestFrames, time, sizeof(time)),
                          arcade.bestContinues);
            screen->lineColours[n++] = COverlayPainter::DIM;
        }
        if (arcade.newRecord) {
            std::snprintf(screen->lines[n], TEXT_MAX, "NEW RECORD!");
            screen->lineColours[n++] = COverlayPainter::HIGHLIGHT;
        }
    }
    screen->lineCount = n;
    screen->itemCount = std::min(arcade.itemCount, SCREEN_ITEMS_MAX);
    for (int i = 0; i < screen->itemCount; ++i) {
        screen->items[i] = ArcadeItemText(arcade.items[i]);
    }
    screen->selected = arcade.selected;
}

} // namespace

CGameView::CGameView(QWidget* parent) : QWidget(parent) {
    // The words and, at the end, the font are prepared here so that the first paint does not have
    // to load them.
    UpdateWords();
    // Every paint covers the whole area, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With both attributes Qt paints no background, so a pixel that neither the picture nor
    // FillAround covers would keep old content.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    // Being set is what counts, not the value: the variable turns off the direct path, and with it
    // the paints held back for the refresh.
    m_direct = !qEnvironmentVariableIsSet("ZANBIT_PRESENT_THROUGH_PRIMARY");
    m_paintClock.start();
    // An unset variable or one that is no number converts to 0, which SetRefreshRate takes as "not
    // forced".
    m_forcedRate = qEnvironmentVariable("ZANBIT_REFRESH_RATE").toDouble();
    m_logPaints = qEnvironmentVariableIsSet("ZANBIT_PAINT_LOG");
    // Qt's default coarse timers may be off by five percent, too much for waits of a few
    // milliseconds.
    m_presentTimer.setTimerType(Qt::PreciseTimer);
    // PresentDue sets the next wait itself, since the time left differs from one refresh to the
    // next.
    m_presentTimer.setSingleShot(true);
    connect(&m_presentTimer, &QTimer::timeout, this, &CGameView::PresentDue);
    m_menuTimer.setInterval(10);
    connect(&m_menuTimer, &QTimer::timeout, this, &CGameView::PollMenuJoystick);
    OverlayFont();
}

// Sets the pace of the paints. A negative rate asks for every tick to be painted and is not
// replaced by the forced rate. At 60 the period is 16666666 ns.
void CGameView::SetRefreshRate(double refreshRate) {
    if (refreshRate >= 0 && m_forcedRate > 0) {
        refreshRate = m_forcedRate;
    }
    // Rates a screen does not have leave every tick painted.
    const qint64 period =
        refreshRate >= 1 && refreshRate <= 1000 ? static_cast<qint64>(1e9 / refreshRate) : 0;
    // Setting the same rate again must not disturb a running schedule. After a change the old one
    // is dropped; an owed paint stays marked, and the next PaintTick starts the new schedule.
    if (period != m_refreshNs) {
        m_refreshNs = period;
        m_presentTimer.stop();
    }
}

// Takes in one game tick. Either its picture is left to the refresh timer or it is painted before
// the call returns.
void CGameView::PaintTick() {
    if (m_frame) {
        // Follows the ticks that are not painted too, so what the overlay shows does not depend on
        // the refresh rate.
        m_overlay.Follow(*m_frame);
    }
    // The picture of this tick goes into the buffer at the next refresh; the game itself ticks
    // on as always. Skip leaves the presenter as if it had been shown.
    if (m_refreshNs > 0 && m_frame && m_direct && isVisible() && m_presenter.Skip(*m_frame)) {
        // Adds 1 when the picture of an earlier tick is still waiting: this tick replaces it
        // before it was ever shown. It has to come before the flag is set again.
        m_ticksLeft += m_paintOwed;
        m_paintOwed = true;
        if (!m_presentTimer.isActive()) {
            // The first tick after a pause waits at most until a period after the last paint.
            const qint64 now = Now();
            // With a period of 16.7 ms and the last paint 5 ms ago, the next is due in 11.7 ms;
            // after a longer pause it is due now.
            m_nextPresentNs = std::max(now, m_lastPaintNs + m_refreshNs);
            if (m_nextPresentNs == now) {
                PresentDue();
            } else {
                ArmPresentTimer();
            }
        }
        return;
    }
    // repaint() paints before it returns, whereas update() would only queue a paint and could
    // merge several ticks into one.
    repaint();
}

// Runs when the timer ends, or directly from PaintTick when a paint is due at once. It keeps
// itself going by arming the timer again and ends when no new tick has come.
void CGameView::PresentDue() {
    const qint64 now = Now();
    // No refresh is being followed, so PaintTick paints by itself and the timer is not armed
    // again.
    if (m_refreshNs <= 0) {
        return;
    }
    if (now < m_nextPresentNs) {
        ArmPresentTimer(); // woken before the refresh it waits for
        return;
    }
    if (!m_paintOwed) {
        m_presentTimer.stop(); // no tick since the last paint: the ticks stopped, so does this
        return;
    }
    // paintEvent clears m_paintOwed, so the next round finds it set only if another tick came
    // meanwhile.
    repaint();
    // Steady intervals: the next refresh follows from this one, not from when the paint ran.
    // A whole period late (the machine stalled) starts the schedule again rather than
    // painting the refreshes it missed in a burst.
    m_nextPresentNs += m_refreshNs;
    // Example with a period of 16 ms and a paint due at 100: run at 105, the next is due at 116;
    // run at 130, 116 is already past and the next is due at 146.
    if (m_nextPresentNs <= now) {
        m_nextPresentNs = now + m_refreshNs;
    }
    ArmPresentTimer();
}

void CGameView::ArmPresentTimer() {
    // Qt's timers count whole milliseconds: rounding up wakes no sooner than the refresh.
    const qint64 wait = m_nextPresentNs - Now();
    // A wait of 2.3 ms becomes 3 ms. A due time already past would give a negative number, which
    // the lower bound turns into an immediate timeout.
    m_presentTimer.start(static_cast<int>(std::max<qint64>(0, (wait + 999'999) / 1'000'000)));
}

// Brings the picture of the latest tick to the window without waiting for its refresh; when
// nothing is owed the window is left alone.
void CGameView::PaintOwed() {
    if (m_paintOwed) {
        repaint();
    }
}

// The slower path: turns the 8-bit primary surface into m_picture, which paintEvent then draws
// through Qt. Without a frame or a created surface m_picture stays as it was.
void CGameView::ConvertPrimary() {
    const host::PixelSurface* primary = m_frame ? m_frame->Display().Surface() : nullptr;
    if (!primary || !primary->IsCreated()) {
        return;
    }
    const int width = primary->Width();
    const int height = primary->Height();
    // The image is kept from paint to paint and made anew only when the surface has changed its
    // size.
    if (m_picture.width() != width || m_picture.height() != height) {
        m_picture = QImage(width, height, QImage::Format_RGB32);
    }
    // The colours are looked up for each paint, so a palette change shows even where the pixels
    // stayed the same. 256 entries cover every value a source byte can have.
    const host::PaletteEntry* palette = host::Display::SystemPalette();
    for (int i = 0; i < 256; ++i) {
        m_colours[i] = qRgb(palette[i].red, palette[i].green, palette[i].blue);
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = primary->Row(y);
        auto* target = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            target[x] = m_colours[source[x]];
        }
    }
}

// Writes the picture into the memory behind the painter, past Qt's drawing. False when the buffer
// does not suit, before any pixel is written; paintEvent then takes the other path. Needs a frame,
// which paintEvent checks first.
bool CGameView::PresentDirect(QPainter& painter) {
    const host::PixelSurface* primary = m_frame->Display().Surface();
    QPaintEngine* engine = painter.paintEngine();
    // The cast to QImage below is valid only for a paint device of this type.
    if (!primary || !engine || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    // The buffer painted into: the window's backing store (or the image a render goes to).
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image->format();
    // These formats hold a pixel in one 32-bit word with red, green and blue in the same bits;
    // others would need a conversion.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    // Only a whole number of buffer pixels per window pixel, at a whole pixel offset: what
    // drawing the primary would give is then each pixel repeated, nothing in between.
    const QTransform transform = painter.deviceTransform();
    // A screen scaled by 1.5 fails the test and goes through drawImage. The type test refuses
    // rotated and sheared painters, for which m11 alone would not describe the scale.
    const double zoom = transform.m11();
    if (transform.type() > QTransform::TxScale || zoom != transform.m22() || zoom < 1 || zoom > 8 ||
        zoom != std::floor(zoom) || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy())) {
        return false;
    }
    const int z = static_cast<int>(zoom);
    // The rectangle is in window pixels, the offset in buffer pixels. With a zoom of 2, no offset
    // and a left edge of 40 the picture starts at buffer column 80.
    const int left = static_cast<int>(transform.dx()) + m_pictureRect.left * z;
    const int top = static_cast<int>(transform.dy()) + m_pictureRect.top * z;
    // The presenter writes through a bare pointer with no clipping by Qt, so a picture that sticks
    // out, as a size change may cause, is refused here.
    if (left < 0 || top < 0 || left + primary->Width() * z > image->width() ||
        top + primary->Height() * z > image->height()) {
        return false;
    }
    host::RgbTarget target;
    // Counted in pixels, as the pointer below steps in pixels; a row's bytes may be more than the
    // width needs.
    target.stride = image->bytesPerLine() / static_cast<int>(sizeof(std::uint32_t));
    target.pixels = reinterpret_cast<std::uint32_t*>(image->bits()) + top * target.stride + left;
    target.width = primary->Width();
    target.height = primary->Height();
    target.zoom = z;
    // The window's own backing store keeps what the last paint put there, as long as it is
    // the same image: only a window with an alpha channel has it cleared before each paint
    // (its image may be premultiplied ARGB without one).
    QBackingStore* store = backingStore();
    const QWindow* handle = window()->windowHandle();
    const bool backing =
        store && store->paintDevice() == image && handle && !handle->format().hasAlpha();
    // The upper half of Qt's cache key names the image's data and the lower half counts its
    // changes. The shift drops the count, which would differ after each paint.
    const qint64 key = image->cacheKey() >> 32;
    // Tells the presenter whether the last picture is still in the buffer. An overlay drawn over
    // it has changed those pixels, so then they do not count as kept.
    const bool kept = backing && key == m_bufferKey && !m_overlayDrawn;
    // After a render into some other image, -1 matches no key, so the next paint of the window
    // does not rely on the buffer's old content.
    m_bufferKey = backing ? key : -1;
    return m_presenter.Present(*m_frame, target, kept);
}

// Takes the size of the picture really drawn, which may differ from m_pictureRect for a moment.
// With a picture of 0 by 0 the bands add up to the whole view.
void CGameView::FillAround(QPainter& painter, int pictureWidth, int pictureHeight) {
    // Whatever the picture does not cover (the bands the view options leave, a size change on
    // its way) stays black.
    const int left = m_pictureRect.left;
    const int top = m_pictureRect.top;
    const int right = left + pictureWidth;
    const int bottom = top + pictureHeight;
    // The upper and lower bands run over the full width and the side bands only along the picture,
    // so no pixel is filled twice.
    if (top > 0) {
        painter.fillRect(0, 0, width(), top, Qt::black);
    }
    if (bottom < height()) {
        painter.fillRect(0, bottom, width(), height() - bottom, Qt::black);
    }
    if (left > 0) {
        painter.fillRect(0, top, left, pictureHeight, Qt::black);
    }
    if (right < width()) {
        painter.fillRect(right, top, width() - right, pictureHeight, Qt::black);
    }
}

void CGameView::paintEvent(QPaintEvent*) {
    // The time is the base from which PaintTick restarts its schedule. Any paint settles the owed
    // one, whether the timer, a tick or the window system asked for it.
    m_lastPaintNs = Now();
    m_paintOwed = false;
    if (m_logPaints) {
        std::fprintf(stderr, "paint %lld\n", static_cast<long long>(m_lastPaintNs));
    }
    QPainter painter(this);
    // Has to run before the painter draws anything, because it overwrites the buffer beneath it.
    m_lastDirect = m_frame && m_direct && PresentDirect(painter);
    if (m_lastDirect) {
        const host::PixelSurface* primary = m_frame->Display().Surface();
        FillAround(painter, primary->Width(), primary->Height());
    } else {
        if (m_frame) {
            // The picture must be composed on the primary surface before ConvertPrimary reads it.
            m_presenter.ComposePrimary(*m_frame);
        }
        ConvertPrimary();
        painter.drawImage(m_pictureRect.left, m_pictureRect.top, m_picture);
        FillAround(painter, m_picture.width(), m_picture.height());
    }
    // Drawn last to lie over the picture. The result is kept for the next PresentDirect, which
    // must not take the covered pixels for the plain picture.
    m_overlayDrawn = DrawOverlay(painter);
}

// Told when the game's ticks stop or go on. The menu's joystick is polled by a timer only while
// they stand still; a repeated call changes nothing.
void CGameView::SetTicking(bool ticking) {
    if (ticking == m_ticking) {
        return;
    }
    m_ticking = ticking;
    if (ticking) {
        m_menuTimer.stop();
    } else {
        m_menuTimer.start();
        update(); // the pause menu shows at once
    }
}

OverlayModel CGameView::Overlay() const {
    return m_frame ? m_overlay.Model(*m_frame, m_ticking) : OverlayModel();
}

// True when the overlay used the key. For other keys, and when the overlay has no use for the
// command at the moment, it is False and the key is left to the caller.
bool CGameView::OverlayKey(int key) {
    int command = MENU_NONE;
    switch (key) {
    case Qt::Key_Up:
        command = MENU_UP;
        break;
    case Qt::Key_Down:
        command = MENU_DOWN;
        break;
    case Qt::Key_Left:
        command = MENU_LEFT;
        break;
    case Qt::Key_Right:
        command = MENU_RIGHT;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        command = MENU_CHOOSE;
        break;
    default:
        return false;
    }
    if (!m_frame || !m_overlay.Command(*m_frame, m_ticking, command)) {
        return false;
    }
    // While the game stands still no tick brings a paint, so the changed menu has to ask for one.
    update();
    return true;
}

// Runs every 10 ms while the game does not tick. It acts only when the pause menu is shown and the
// frame uses a joystick, so results and arcade screens get nothing from here.
void CGameView::PollMenuJoystick() {
    host::IJoystick* joystick = host::GetJoystick();
    if (!m_frame || !joystick || !m_frame->HasJoystick() || !Overlay().pause.shown) {
        return;
    }
    // Read gives the state that Poll fetched; after a failed Poll that state is not used.
    if (!joystick->Poll()) {
        return;
    }
    const int command = m_overlay.JoystickCommand(joystick->Read());
    if (command != MENU_NONE && m_overlay.Command(*m_frame, m_ticking, command)) {
        update();
    }
}

// Draws whatever the model shows, from the small labels to the pause box, so that later parts lie
// over earlier ones. The result says whether the picture's pixels may have been covered.
bool CGameView::DrawOverlay(QPainter& painter) {
    UpdateWords();
    const OverlayModel model = Overlay();
    if (model.Empty()) {
        return false;
    }
    const QRect picture = PictureArea();
    // The unit follows the picture's size, and distances given in u grow with it; places given
    // through gx and gy follow the picture itself.
    COverlayPainter overlay(painter, OverlayFont(), COverlayPainter::UnitFor(picture));
    const int u = overlay.Unit();
    // A place in the game's picture (480 by 320) in the view's pixels.
    auto gx = [&](int x) {
        // Multiplying before dividing keeps the whole-number result exact enough: in a picture 960
        // wide, 120 becomes 120 * 960 / 480 = 240.
        return picture.left() + x * picture.width() / COverlayPainter::GAME_WIDTH;
    };
    auto gy = [&](int y) {
        return picture.top() + y * picture.height() / COverlayPainter::GAME_HEIGHT;
    };
    const int line = overlay.TextHeight();

    // Who flies which ship, under the wins at the top of each field.
    const QColor labelColours[4] = {COverlayPainter::TEXT, QColor(120, 190, 255),
                                    QColor(255, 140, 150), QColor(255, 176, 64)};
    for (int side = 0; side < 2; ++side) {
        const OverlayLabel& label = model.labels[side];
        if (label.kind == LABEL_NONE) {
            continue;
        }
        char text[TEXT_MAX];
        if (label.kind == LABEL_CPU) {
            std::snprintf(text, sizeof(text), "CPU Lv%d", label.cpuLevel);
        } else {
            std::snprintf(text, sizeof(text), label.kind == LABEL_PLAYER1 ? "1P" : "2P");
        }
        // The middle of the left and of the right half of the 480 wide picture.
        const int cx = gx(side == 0 ? 120 : 360);
        const int width = overlay.TextWidth(text) + 8 * u;
        const QRect box(cx - width / 2, gy(26), width, line + 6 * u);
        overlay.Panel(box);
        // The kind is the index into labelColours, so the order of the colours follows the values
        // of the label kinds.
        overlay.Text(box.left() + 4 * u, box.top() + 3 * u, text, labelColours[label.kind]);
    }

    // The playback's bar, above the fields' status line.
    m_playbackBar = QRect();
    // The rectangle was emptied just above, so without a shown bar SeekOnBar finds nothing to hit.
    if (model.playback.shown) {
        const OverlayPlayback& play = model.playback;
        const QRect box(gx(8), gy(278), gx(472) - gx(8), line + 8 * u);
        overlay.Panel(box);
        int x = box.left() + 4 * u;
        const int textY = box.top() + 4 * u;
        const bool normal = play.speed == 1 && play.slow == 1;
        // The pause mark wins over the speed. Slow playback keeps the play mark and is told apart
        // by its text, such as "x1/4".
        const int mark = play.paused      ? COverlayPainter::MARK_PAUSE
                         : play.speed > 1 ? COverlayPainter::MARK_FAST
                                          : COverlayPainter::MARK_PLAY;
        overlay.Mark(x, textY + 4 * u, mark,
                     play.paused ? COverlayPainter::HIGHLIGHT : COverlayPainter::TEXT);
        x += (COverlayPainter::MARK_SIZE + 4) * u;
        char text[TEXT_MAX];
        PlayTimes(text, play.played, play.length);
        // Text returns the width it used, which places the next part behind it.
        x += overlay.Text(x, textY, text, COverlayPainter::TEXT);
        x += 6 * u;
        if (play.slow > 1) {
            std::snprintf(text, sizeof(text), "x%d/%d", play.speed, play.slow);
        } else {
            std::snprintf(text, sizeof(text), "x%d", play.speed);
        }
        x += overlay.Text(x, textY, text,
                          normal ? COverlayPainter::DIM : COverlayPainter::HIGHLIGHT);
        x += 6 * u;
        // QRect::right() is the last column inside the box, hence the 1; then the box's inner
        // margin is taken off.
        const int right = box.right() + 1 - 4 * u;
        // A bar of 8 units or less is left out, and its rectangle then stays empty, so it cannot
        // be clicked either.
        if (right - x > 8 * u) {
            // A recording without frames would divide by zero; its bar stays empty.
            const double fraction =
                play.length > 0 ? static_cast<double>(play.played) / play.length : 0.0;
            m_playbackBar = QRect(x, textY + 5 * u, right - x, 6 * u);
            overlay.Bar(m_playbackBar, fraction);
        }
    }

    // The net match, small in the picture's top right corner (over the right field's stars,
    // clear of the wins): how it reaches the other side and the round trip, the delay and
    // the rollbacks, and while the other side is quiet "待機中" and for how long, larger and
    // highlighted. Half the overlay's unit where the picture is large enough, so that it
    // stays out of the way.
    if (model.net.shown) {
        NetMarkWords words;
        words.direct = g_words[WORD_DIRECT];
        words.relay = g_words[WORD_RELAY];
        words.delay = g_words[WORD_DELAY];
        words.rollbacks = g_words[WORD_ROLLBACKS];
        words.waiting = g_words[WORD_WAITING];
        char lines[CNetMarkText::LINES][CNetMarkText::LINE_BYTES];
        const int count = CNetMarkText::Compose(model.net, words, lines);
        // Whole-number halving: a unit of 3 gives 1, and a unit of 1 stays 1.
        COverlayPainter small(painter, OverlayFont(), u > 1 ? u / 2 : 1);
        const int su = small.Unit();
        const int smallLine = small.TextHeight();
        int width = std::max(small.TextWidth(lines[0]), small.TextWidth(lines[1]));
        int height = 2 * smallLine + su;
        // The third line exists only while the other side is quiet. It is measured with the large
        // painter, since that one draws it.
        if (count > 2) {
            width = std::max(width, overlay.TextWidth(lines[2]));
            height += su * 2 + line;
        }
        // The right edge is fixed 4 game pixels from the picture's edge, so the box grows to the
        // left as its text gets longer.
        const QRect box(gx(476) - (width + 8 * su), gy(4), width + 8 * su, height + 6 * su);
        small.Panel(box);
        int y = box.top() + 3 * su;
        small.Text(box.left() + 4 * su, y, lines[0], COverlayPainter::TEXT);
        y += smallLine + su;
        small.Text(box.left() + 4 * su, y, lines[1], COverlayPainter::TEXT);
        if (count > 2) {
            y += smallLine + 2 * su;
            overlay.Text(box.left() + 4 * su, y, lines[2], COverlayPainter::HIGHLIGHT);
        }
    }

    // The arcade's opponent, or the challenger, under the wins with the round's labels (and for
    // as long), so it hides neither the wins nor the play for long.
    if (model.arcade.screen == ARCADE_SCREEN_MATCH && model.labels[0].kind != LABEL_NONE) {
        const OverlayArcade& arcade = model.arcade;
        char text[TEXT_MAX];
        if (arcade.challenge) {
            std::snprintf(text, sizeof(text), "%s 1P vs 2P", g_words[WORD_CHALLENGER]);
        } else {
            std::snprintf(text, sizeof(text), "STAGE %d/%d %s", arcade.stage + 1, arcade.stages,
                          arcade.name);
        }
        const int width = overlay.TextWidth(text) + 8 * u;
        // 48 lies below the labels, whose boxes start at 26, and 240 is the middle between the
        // fields.
        const QRect box(gx(240) - width / 2, gy(48), width, line + 6 * u);
        overlay.Panel(box);
        overlay.Text(box.left() + 4 * u, box.top() + 3 * u, text,
                     arcade.challenge ? COverlayPainter::HIGHLIGHT : COverlayPainter::TEXT);
    }

    // A match's results, and the arcade's screens between its matches.
    if (model.results.shown && !model.pause.shown) {
        // Results give way to the pause box, as both stand in the middle of the picture.
        ScreenText screen;
        ResultsScreen(model.results, &screen);
        DrawScreen(overlay, picture, screen);
    }
    if ((model.arcade.screen == ARCADE_SCREEN_LOST || model.arcade.screen == ARCADE_SCREEN_FINAL) &&
        !model.pause.shown) {
        ScreenText screen;
        ArcadeEndScreen(model.arcade, &screen);
        DrawScreen(overlay, picture, screen);
    }

    // The pause: "PAUSE" over its menu, in the middle of the picture.
    if (model.pause.shown) {
        const OverlayPause& pause = model.pause;
        int widest = overlay.TextWidth("PAUSE", 2);
        char texts[PAUSE_ITEMS_MAX][TEXT_MAX];
        // The texts are made before the box because its width depends on the widest one. The loop
        // relies on itemCount being at most PAUSE_ITEMS_MAX.
        for (int i = 0; i < pause.itemCount; ++i) {
            PauseItemText(texts[i], pause.items[i], pause.cpuLevel);
            widest = std::max(widest,
                              overlay.TextWidth(texts[i]) + (COverlayPainter::MARK_SIZE + 4) * u);
        }
        const int rowHeight = line + 4 * u;
        const int width = widest + 24 * u;
        // The 20 units here cover the 16 spent above the first row and leave 4 below the last.
        const int height = overlay.TextHeight(2) + 10 * u + pause.itemCount * rowHeight + 10 * u;
        const QRect box(picture.center().x() - width / 2, picture.center().y() - height / 2, width,
                        height);
        overlay.Panel(box);
        overlay.TextCentered(box.center().x(), box.top() + 8 * u, "PAUSE",
                             COverlayPainter::HIGHLIGHT, 2);
        int y = box.top() + 8 * u + overlay.TextHeight(2) + 8 * u;
        const int x = box.left() + 12 * u;
        for (int i = 0; i < pause.itemCount; ++i) {
            const bool chosen = i == pause.selected;
            if (chosen) {
                overlay.Mark(x, y + 4 * u, COverlayPainter::MARK_CURSOR,
                             COverlayPainter::HIGHLIGHT);
            }
            overlay.Text(x + (COverlayPainter::MARK_SIZE + 4) * u, y, texts[i],
                         chosen ? COverlayPainter::HIGHLIGHT : COverlayPainter::DIM);
            y += rowHeight;
        }
    }
    return true;
}

// The rectangle is brought up to date before the paint is asked for; the new options may move the
// picture without changing its size.
void CGameView::SetLayout(bool keepAspect, bool wholeMultiples) {
    m_keepAspect = keepAspect;
    m_wholeMultiples = wholeMultiples;
    UpdatePictureRect();
    update();
}

QRect CGameView::PictureArea() const {
    // host::Rect has its right and bottom edges outside the area, while this QRect constructor
    // takes a width and a height.
    return QRect(m_pictureRect.left, m_pictureRect.top, m_pictureRect.right - m_pictureRect.left,
                 m_pictureRect.bottom - m_pictureRect.top);
}

void CGameView::UpdatePictureRect() {
    const host::Rect rect = PictureRect(width(), height(), m_keepAspect, m_wholeMultiples);
    // Compares sizes only: a wider window may just move the picture, and then its receivers need
    // not be told.
    const bool resized = rect.right - rect.left != m_pictureRect.right - m_pictureRect.left ||
                         rect.bottom - rect.top != m_pictureRect.bottom - m_pictureRect.top;
    // Stored before the signal goes out, so that a receiver which paints or asks for PictureArea
    // meets the new rectangle.
    m_pictureRect = rect;
    if (resized) {
        emit Resized(rect.right - rect.left, rect.bottom - rect.top);
    }
}

void CGameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdatePictureRect();
}

void CGameView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press on the playback bar seeks and starts a drag; anywhere else it goes out as the
        // game's own click.
        m_draggingBar = SeekOnBar(event->position().toPoint(), false);
        if (!m_draggingBar) {
            emit LeftButtonPressed();
        }
    }
    QWidget::mousePressEvent(event);
}

void CGameView::mouseMoveEvent(QMouseEvent* event) {
    // The held button is checked at each move, so a drag ends at the first move after the release,
    // even one that was let go elsewhere.
    if (m_draggingBar && (event->buttons() & Qt::LeftButton)) {
        SeekOnBar(event->position().toPoint(), true);
    } else {
        m_draggingBar = false;
    }
    QWidget::mouseMoveEvent(event);
}

bool CGameView::SeekOnBar(const QPoint& at, bool dragging) {
    // The test for an empty bar also keeps the clamp below in order, since its upper bound is then
    // 0 or more.
    if (!m_frame || !m_frame->PlaybackActive() || m_playbackBar.isEmpty()) {
        return false;
    }
    // A click a little above or below the thin bar is still on it; a drag may leave it.
    const QRect reach =
        m_playbackBar.adjusted(0, -m_playbackBar.height(), 0, m_playbackBar.height());
    if (!dragging && !reach.contains(at)) {
        return false;
    }
    // One less than the width, so that the bar's last pixel stands for the full length.
    const int width = m_playbackBar.width() - 1;
    const int x = std::clamp(at.x() - m_playbackBar.left(), 0, width);
    const auto length = static_cast<double>(m_frame->Playback().Length());
    // On a bar of 401 pixels the width is 400; a click at 100 in a recording of 6000 frames goes
    // to frame 1500. The 0.5 rounds to the nearest frame.
    m_frame->SeekPlayback(static_cast<std::size_t>(width > 0 ? length * x / width + 0.5 : 0.0));
    update();
    return true;
}
