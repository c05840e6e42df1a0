// The game's pictures: every bitmap, the icons, the contact sheet and "Enemy.dat".
#include "platform/GameIds.h"
#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/image/ImageFiles.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/pictures/PictureArt.h"

#include <utility>
#include <vector>

namespace {

// Runs the painters one after another and hands their encoded results to the sink, as numbered
// resources or as named files. The 8-bit bitmaps share the game's palette, copied here into a
// vector, while the about picture brings its own colours. The painted bitmaps are kept until the
// end because the contact sheet shows them again.
std::vector<Rgb8> GameTable() {
    const auto& colors = GamePalette::Get().Colors();
    return std::vector<Rgb8>(colors.begin(), colors.end());
}

} // namespace

void GeneratePictures(ResourceSink& sink) {
    std::vector<std::pair<int, IndexedImage>> bitmaps;
    bitmaps.emplace_back(BITMAP_SHIPS, PaintShipSheet());
    bitmaps.emplace_back(BITMAP_SHOTS, PaintShotSheet());
    bitmaps.emplace_back(BITMAP_HUD, PaintHudSheet());
    bitmaps.emplace_back(BITMAP_ENEMIES, PaintEnemySheet());
    bitmaps.emplace_back(BITMAP_CAPTIONS, PaintCaptionSheet());
    bitmaps.emplace_back(BITMAP_LOGO, PaintLogoSheet());
    bitmaps.emplace_back(BITMAP_TITLE, PaintTitlePicture());
    bitmaps.emplace_back(BITMAP_CREDITS, PaintCreditsSheet());
    bitmaps.emplace_back(BITMAP_STATUS, PaintStatusFrame());
    std::vector<Rgb8> table = GameTable();
    for (const auto& [id, image] : bitmaps) {
        sink.AddResource("BITMAP", id, EncodeBmp8(image, table));
    }
    std::vector<Rgb8> aboutTable;
    // This call fills aboutTable, so it must finish before the table is passed to EncodeBmp4 and
    // to the contact sheet.
    IndexedImage about = PaintAboutPicture(aboutTable);
    sink.AddResource("BITMAP", BITMAP_ABOUT, EncodeBmp4(about, aboutTable));

    // PaintIcon compares the id with literal numbers, so a constant changed to a value it does not
    // test would yield the speaker.
    sink.AddResource("ICON", ICON_WINDOW, PaintIcon(ICON_WINDOW, 64));
    sink.AddResource("ICON", ICON_KEYBOARD, PaintIcon(ICON_KEYBOARD, 32));
    sink.AddResource("ICON", ICON_JOYSTICK, PaintIcon(ICON_JOYSTICK, 32));
    sink.AddResource("ICON", ICON_SPEAKER, PaintIcon(ICON_SPEAKER, 32));

    sink.AddFile("contact-sheet.bmp",
                 EncodeBmp8(PaintContactSheet(bitmaps, about, aboutTable), table));
    sink.AddFile("Enemy.dat", EncodeEnemyData());
}
