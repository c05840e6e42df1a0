// The game's pictures: every bitmap, the icons, the contact sheet and "Enemy.dat".
#include "tools/resgen/ResourceSink.h"
#include "tools/resgen/image/ImageFiles.h"
#include "tools/resgen/image/Palette.h"
#include "tools/resgen/pictures/PictureArt.h"

#include <utility>
#include <vector>

namespace {

std::vector<Rgb8> GameTable() {
    const auto& colors = GamePalette::Get().Colors();
    return std::vector<Rgb8>(colors.begin(), colors.end());
}

} // namespace

void GeneratePictures(ResourceSink& sink) {
    std::vector<std::pair<int, IndexedImage>> bitmaps;
    bitmaps.emplace_back(131, PaintShipSheet());
    bitmaps.emplace_back(135, PaintShotSheet());
    bitmaps.emplace_back(152, PaintHudSheet());
    bitmaps.emplace_back(158, PaintEnemySheet());
    bitmaps.emplace_back(159, PaintCaptionSheet());
    bitmaps.emplace_back(161, PaintLogoSheet());
    bitmaps.emplace_back(164, PaintTitlePicture());
    bitmaps.emplace_back(170, PaintCreditsSheet());
    bitmaps.emplace_back(175, PaintStatusFrame());
    std::vector<Rgb8> table = GameTable();
    for (const auto& [id, image] : bitmaps) {
        sink.AddResource("BITMAP", id, EncodeBmp8(image, table));
    }
    std::vector<Rgb8> aboutTable;
    IndexedImage about = PaintAboutPicture(aboutTable);
    sink.AddResource("BITMAP", 165, EncodeBmp4(about, aboutTable));

    sink.AddResource("ICON", 120, PaintIcon(120, 64));
    sink.AddResource("ICON", 132, PaintIcon(132, 32));
    sink.AddResource("ICON", 133, PaintIcon(133, 32));
    sink.AddResource("ICON", 140, PaintIcon(140, 32));

    sink.AddFile("contact-sheet.bmp",
                 EncodeBmp8(PaintContactSheet(bitmaps, about, aboutTable), table));
    sink.AddFile("Enemy.dat", EncodeEnemyData());
}
