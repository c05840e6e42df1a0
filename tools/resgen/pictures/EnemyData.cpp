// "Enemy.dat": the enemy types, their pictures in bitmap 158 and how they fight.
#include "enemies/EnemyDataFormat.h"
#include "tools/resgen/pictures/PictureArt.h"
#include "tools/resgen/pictures/SpriteLayout.h"

#include <array>

namespace {

struct EnemyType {
    int speed;
    int explosionSize;
    int hitPoints;
};

// Why these values:
// - Small rocks (type 0) come most often; at 2 pixels a frame they cross the field in about
//   1.6 seconds and die to one shot, so a steady vulcan clears them and every kill feeds the
//   special gauge quickly. Explosion size 1: a short pop that still catches a close neighbour.
// - Medium rocks (type 1) drift at 1 pixel a frame and take 3 shots; they give 2 kill points and
//   burst into four fragments, so shooting them pays but leaves debris to dodge. Size 2: a
//   longer blast that can chain into nearby rocks.
// - Large rocks (type 2) are rare, slow (1) and tough (6 shots, or the laser); 3 kill points and
//   eight fragments make them the prize and the danger of a crowded field. Size 2.
// - The fighters the specials send (types 3 and 4) dodge and shoot back; at speed 2 with 3 hit
//   points six of them press the opponent for a while without being hopeless. Size 1.
// - Fragments (type 5) fly fast (3) in eight directions and die to one shot; they are the
//   risk left behind by a kill. Size 1.
// Explosion sizes 1 and 2 sound the explosion of slots 2 and 3.
constexpr std::array<EnemyType, 6> kTypes = {{
    {2, 1, 1}, // small rock
    {1, 2, 3}, // medium rock
    {1, 2, 6}, // large rock
    {2, 1, 3}, // player 1's fighter
    {2, 1, 3}, // player 2's fighter
    {3, 1, 1}, // fragment
}};

} // namespace

std::vector<std::uint8_t> EncodeEnemyData() {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        const EnemyType& t = kTypes[i];
        const SpriteRect& r = layout::kEnemyFrames[i];
        // One picture: only frame 0 is ever drawn. The reserved value is 0.
        AppendEnemyDataType(
            out, {t.speed, 0, t.explosionSize, t.hitPoints, r.left, r.top, r.right, r.bottom});
    }
    AppendEnemyDataValue(out, END_OF_TYPES);
    return out;
}
