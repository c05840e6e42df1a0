/*
 * Turns a recorded match into a compact block of bytes and back. Encode lays settings, enemy data,
 * start state, inputs and state hashes into one payload, compresses it with zlib and puts an
 * uncompressed header with sizes and a check sum in front. Decode reads the same fields in the
 * same order, so the two must change together. It fills a local replay and moves it into this
 * object only after the last check, so a refused block leaves the object as it was. SaveFile and
 * LoadFile put file access around the pair.
 */
#include "replay/CReplay.h"

#include "enemies/CDataFile.h"
#include "enemies/CEnemyTableLoader.h"
#include "enemies/EnemyDataFormat.h"
#include "host/bytes/LittleEndian.h"
#include "host/system/FileAccess.h"

#include <zlib.h>

#include <cstring>

namespace {

// Eight characters without a terminating zero, so sizeof MAGIC is exactly the number of bytes
// written and compared.
constexpr char MAGIC[8] = {'Z', 'A', 'N', 'B', 'I', 'T', 'R', 'P'};
constexpr std::size_t MAX_VERSION_TEXT = 32;
// The order is part of the file format: PlaneByte maps each number to its field for both Encode
// and Decode.
constexpr int INPUT_PLANES = 6; // p1 keys, p1 joystick, p2 keys, p2 joystick, Space, level

// Little-endian values into a growing block.
class Writer {
public:
    // Only the pointer is kept, so the vector must outlive the writer.
    explicit Writer(std::vector<std::uint8_t>* out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out->push_back(v); }
    void U16(std::uint16_t v) { host::AppendLe16(*m_out, v); }
    void U32(std::uint32_t v) { host::AppendLe32(*m_out, v); }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void Bytes(const void* data, std::size_t size) {
        // An empty vector may give a null pointer, which memcpy must not be handed even for zero
        // bytes.
        if (size == 0) {
            return;
        }
        // The old size is the write position; data() is asked for only after resize, which may
        // move the block.
        const std::size_t at = m_out->size();
        m_out->resize(at + size);
        std::memcpy(m_out->data() + at, data, size);
    }

private:
    std::vector<std::uint8_t>* m_out;
};

// Little-endian values out of a block, never past its end: a read past it fails and every
// later read fails too.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // m_pos never passes m_size, so the subtraction cannot wrap, while m_pos + bytes could. At
    // position 10 of 12, Has(3) compares 2 with 3 and fails.
    bool Has(std::size_t bytes) const { return m_ok && m_size - m_pos >= bytes; }
    std::size_t Left() const { return m_size - m_pos; }
    bool Ok() const { return m_ok; }
    std::uint8_t U8() {
        if (!Has(1)) {
            m_ok = false;
            return 0;
        }
        return m_data[m_pos++];
    }
    std::uint16_t U16() {
        const std::uint8_t* p = Bytes(2);
        return p ? host::ReadLe16(p) : 0;
    }
    std::uint32_t U32() {
        const std::uint8_t* p = Bytes(4);
        return p ? host::ReadLe32(p) : 0;
    }
    std::uint64_t U64() {
        // The low half is read in a statement of its own because C++ does not fix which operand of
        // | is evaluated first.
        const std::uint64_t low = U32();
        return low | (static_cast<std::uint64_t>(U32()) << 32);
    }
    // Returns a pointer into the block, not a copy, so it is good only as long as the block is.
    // After a failure it is null, and m_ok stays false for every later read; callers can therefore
    // read several fields and test Ok once.
    const std::uint8_t* Bytes(std::size_t size) {
        if (!Has(size)) {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* p = m_data + m_pos;
        m_pos += size;
        return p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

std::uint8_t* PlaneByte(FrameInput& in, int plane) {
    switch (plane) {
    case 0:
        return &in.players[0].keys;
    case 1:
        return &in.players[0].joystick;
    case 2:
        return &in.players[1].keys;
    case 3:
        return &in.players[1].joystick;
    case 4:
        return &in.spaceDowns;
    default:
        return &in.level;
    }
}

// PlaneByte needs an input it may change, so it gets a copy; the byte is read before that copy
// goes away.
std::uint8_t PlaneValue(const FrameInput& in, int plane) {
    FrameInput copy = in;
    return *PlaneByte(copy, plane);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Called with Z_NULL, crc32 returns the value a new check sum starts from.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at a time; a replay is far smaller.
    crc = crc32(crc, data, static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc);
}

// A state the game could not have held is refused: its numbers index the game's tables.
bool StateUsable(const CMatchState& s, std::string* problem) {
    // Fills in the problem and returns false, so each check below can refuse in one statement.
    auto fail = [&](const char* what) {
        *problem = std::string("the match state is damaged (") + what + ")";
        return false;
    };
    if ((s.started != 0 && s.started != 1) || s.roundResult < 0 || s.roundResult > 2) {
        return fail("round flow");
    }
    for (int p = 0; p < 2; ++p) {
        const CMatchState::Enemies& e = s.enemies[p];
        if (e.lastIndex < -1 || e.lastIndex >= MAX_ENEMIES) {
            return fail("enemy slots");
        }
        // Every slot is checked, including those beyond lastIndex.
        for (int i = 0; i < MAX_ENEMIES; ++i) {
            if (e.type[i] < 0 || e.type[i] >= ENEMY_TYPES || e.frame[i] < 0 ||
                e.frame[i] >= MAX_FRAMES) {
                return fail("enemy type or picture");
            }
        }
        const CMatchState::Bullets& b = s.bullets[p];
        if (b.lastIndex < -1 || b.lastIndex >= MAX_BULLETS) {
            return fail("bullet slots");
        }
        for (int i = 0; i < MAX_BULLETS; ++i) {
            if (b.kind[i] < 0 || b.kind[i] >= BULLET_KINDS) {
                return fail("bullet kind");
            }
        }
        const CMatchState::Special& w = s.specials[p];
        // CAPTION_NONE is accepted by name, whether or not it lies within the range of real
        // captions.
        if (w.caption != CAPTION_NONE && (w.caption < 0 || w.caption >= CAPTION_COUNT)) {
            return fail("caption");
        }
        for (std::int32_t slot : w.splitShots) {
            // The accepted range is 0 to MAX_BULLETS inclusive, one value more than there are
            // bullet slots.
            if (slot < 0 || slot > MAX_BULLETS) {
                return fail("special shots");
            }
        }
        for (std::int32_t slot : w.spiralShots) {
            if (slot < 0 || slot > MAX_BULLETS) {
                return fail("special shots");
            }
        }
    }
    return true;
}

} // namespace

const char* CReplay::GameVersion() {
    return "1.0";
}

bool CReplay::SettingsUsable(const std::int32_t (&settings)[SETTINGS_COUNT], std::string* problem) {
    // The game takes any value but a key code outside its 256-key table, which it never holds.
    for (int first : {SETTING_PLAYER1_KEYS, SETTING_PLAYER2_KEYS}) {
        for (int k = 0; k < SETTINGS_PER_PLAYER - 1; ++k) {
            const std::int32_t code = settings[first + k];
            if (code < 0 || code > 255) {
                *problem = "the settings hold a key code the game does not take (" +
                           std::to_string(code) + " on line " + std::to_string(first + k + 1) + ")";
                return false;
            }
        }
    }
    return true;
}

bool CReplay::EnemyDataUsable(const std::uint8_t* data, std::size_t size, std::string* problem) {
    if (size > static_cast<std::size_t>(ENEMY_DATA_MAX_BYTES)) {
        *problem = "the enemy data is longer than the game reads";
        return false;
    }
    // The data goes through the loader's own Read and Check rather than a second set of rules
    // here.
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    file.OpenMemory(data, size, CDataFile::MODE_READ);
    static CEnemy table[ENEMY_TYPES]; // large; the reader runs on the one UI thread
    // The static table still holds what the previous call read, so each type is reset first.
    for (CEnemy& type : table) {
        type = CEnemy();
    }
    char reason[256] = {};
    const int loaded = CEnemyTableLoader::Read(file, table, reason, sizeof reason);
    // A negative count means Read failed and reason already says why; Check then must not run on
    // the half-read table.
    const bool good = loaded >= 0 && CEnemyTableLoader::Check(table, loaded, reason, sizeof reason);
    if (!good) {
        *problem = std::string("the game would not take its enemy data: ") + reason;
    }
    return good;
}

void CReplay::Encode(std::vector<std::uint8_t>* out) const {
    std::vector<std::uint8_t> payload;
    Writer p(&payload);
    for (std::int32_t v : m_settings) {
        p.U32(static_cast<std::uint32_t>(v));
    }
    p.U32(static_cast<std::uint32_t>(m_enemyData.size()));
    p.Bytes(m_enemyData.data(), m_enemyData.size());
    // Layout number and size go in front of the state so that Decode can refuse a state of another
    // shape before deserializing it.
    p.U32(MATCH_STATE_LAYOUT);
    p.U32(static_cast<std::uint32_t>(MATCH_STATE_BYTES));
    std::uint8_t state[MATCH_STATE_BYTES];
    m_start.Serialize(state);
    p.Bytes(state, sizeof state);
    p.U32(static_cast<std::uint32_t>(m_frames.size()));
    // Each control's byte frame after frame, as its change from the frame before: held keys
    // become long runs of zeros, which compress to almost nothing.
    for (int plane = 0; plane < INPUT_PLANES; ++plane) {
        // Each plane starts again from 0, as Decode does, so its first byte is stored unchanged.
        std::uint8_t previous = 0;
        for (const FrameInput& in : m_frames) {
            const std::uint8_t value = PlaneValue(in, plane);
            // The change is an XOR, which the same operation undoes: the values 0, 4, 4, 4, 0 are
            // stored as 0, 4, 0, 0, 4.
            p.U8(static_cast<std::uint8_t>(value ^ previous));
            previous = value;
        }
    }
    p.U32(static_cast<std::uint32_t>(m_hashes.size()));
    for (const Checkpoint& c : m_hashes) {
        p.U32(c.frame);
        p.U64(c.hash);
    }

    // compressBound gives the worst-case size, so the buffer has room even for data that does not
    // shrink. compress2 then replaces packedSize with the real length, to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, payload.data(), static_cast<uLong>(payload.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    out->clear();
    Writer w(out);
    w.Bytes(MAGIC, sizeof MAGIC);
    w.U32(REPLAY_FORMAT_VERSION);
    // Cut to the length Decode accepts; a longer text would make the replay unreadable.
    const std::string version = m_gameVersion.substr(0, MAX_VERSION_TEXT);
    w.U16(static_cast<std::uint16_t>(version.size()));
    w.Bytes(version.data(), version.size());
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.U32(static_cast<std::uint32_t>(packed.size()));
    // The check sum covers the payload before compression, so Decode can compare it only after
    // unpacking.
    w.U32(Crc32(payload.data(), payload.size()));
    w.Bytes(packed.data(), packed.size());
}

bool CReplay::Decode(const std::uint8_t* data, std::size_t size, std::string* problem) {
    Reader r(data, size);
    const std::uint8_t* magic = r.Bytes(sizeof MAGIC);
    if (!magic || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) {
        *problem = "not a replay";
        return false;
    }
    const std::uint32_t format = r.U32();
    // A failed read returns 0, so this test has to come before the one on the format number, which
    // would blame a newer game for a short file.
    if (!r.Ok()) {
        *problem = "cut short in its header";
        return false;
    }
    if (format == 0 || format > REPLAY_FORMAT_VERSION) {
        *problem = "made by a newer game (replay format " + std::to_string(format) +
                   ", this game reads up to " + std::to_string(REPLAY_FORMAT_VERSION) + ")";
        return false;
    }
    const std::uint16_t versionSize = r.U16();
    if (r.Ok() && versionSize > MAX_VERSION_TEXT) {
        *problem = "damaged (its game version is too long)";
        return false;
    }
    // Points into the caller's data; the text is copied only once the payload has been unpacked
    // and checked.
    const std::uint8_t* versionText = r.Bytes(versionSize);
    const std::uint32_t payloadSize = r.U32();
    const std::uint32_t packedSize = r.U32();
    const std::uint32_t crc = r.U32();
    if (!r.Ok()) {
        *problem = "cut short in its header";
        return false;
    }
    if (r.Left() < packedSize) {
        *problem = "cut short (" + std::to_string(r.Left()) + " of " + std::to_string(packedSize) +
                   " bytes of its frames)";
        return false;
    }
    if (r.Left() > packedSize) {
        *problem = "damaged (bytes after its end)";
        return false;
    }
    // The largest payload a replay of REPLAY_MAX_FRAMES can have, with room for the hashes.
    constexpr std::size_t maxPayload =
        4 * SETTINGS_COUNT + 4 + ENEMY_DATA_MAX_BYTES + 8 + MATCH_STATE_BYTES + 4 +
        static_cast<std::size_t>(REPLAY_MAX_FRAMES) * INPUT_PLANES + 4 +
        12 * (static_cast<std::size_t>(REPLAY_MAX_FRAMES) / REPLAY_HASH_PERIOD + 1);
    // The claimed size is limited before the buffer is allocated, since a damaged header could
    // otherwise ask for almost 4 GiB.
    if (payloadSize > maxPayload) {
        *problem = "damaged (it claims more frames than a replay holds)";
        return false;
    }
    const std::uint8_t* packed = r.Bytes(packedSize);
    std::vector<std::uint8_t> payload(payloadSize);
    // Goes in as the room available and comes back as the length unpacked; a shorter result than
    // the header promised is refused too.
    uLongf unpackedSize = payloadSize;
    const int z = uncompress(payload.data(), &unpackedSize, packed, packedSize);
    if (z != Z_OK || unpackedSize != payloadSize) {
        *problem = "damaged (its frames do not unpack)";
        return false;
    }
    if (Crc32(payload.data(), payload.size()) != crc) {
        *problem = "damaged (its check sum does not match)";
        return false;
    }

    // A matching check sum shows only that the bytes are unchanged, not that the values make
    // sense, so every count below is still checked before it is used.
    Reader p(payload.data(), payload.size());
    CReplay read;
    read.m_gameVersion.assign(reinterpret_cast<const char*>(versionText), versionSize);
    for (std::int32_t& v : read.m_settings) {
        v = static_cast<std::int32_t>(p.U32());
    }
    const std::uint32_t enemySize = p.U32();
    if (!p.Ok() || enemySize > static_cast<std::uint32_t>(ENEMY_DATA_MAX_BYTES) ||
        !p.Has(enemySize)) {
        *problem = "damaged (its enemy data block)";
        return false;
    }
    const std::uint8_t* enemy = p.Bytes(enemySize);
    read.m_enemyData.assign(enemy, enemy + enemySize);
    const std::uint32_t layout = p.U32();
    const std::uint32_t stateSize = p.U32();
    // Deserialize is given no length, so the stored size has to match exactly and the bytes have
    // to be there.
    if (!p.Ok() || layout != MATCH_STATE_LAYOUT || stateSize != MATCH_STATE_BYTES ||
        !p.Has(stateSize)) {
        *problem = "damaged (its match state block)";
        return false;
    }
    read.m_start.Deserialize(p.Bytes(stateSize));
    const std::uint32_t frames = p.U32();
    // With room for all planes proved here, Bytes(frames) in the loop below cannot return null.
    if (!p.Ok() || frames > REPLAY_MAX_FRAMES ||
        !p.Has(static_cast<std::size_t>(frames) * INPUT_PLANES)) {
        *problem = "damaged (its frame count)";
        return false;
    }
    read.m_frames.resize(frames);
    for (int plane = 0; plane < INPUT_PLANES; ++plane) {
        const std::uint8_t* bytes = p.Bytes(frames);
        std::uint8_t value = 0;
        for (std::uint32_t f = 0; f < frames; ++f) {
            // Undoes the XOR of Encode: 0, 4, 0, 0, 4 becomes 0, 4, 4, 4, 0 again.
            value = static_cast<std::uint8_t>(value ^ bytes[f]);
            *PlaneByte(read.m_frames[f], plane) = value;
        }
    }
    for (const FrameInput& in : read.m_frames) {
        // Key bits outside INPUT_KEYS_ALL and levels above 3 are refused; the joystick bytes and
        // spaceDowns may hold any value.
        if ((in.players[0].keys & ~INPUT_KEYS_ALL) != 0 ||
            (in.players[1].keys & ~INPUT_KEYS_ALL) != 0 || in.level > 3) {
            *problem = "damaged (an input the game cannot give)";
            return false;
        }
    }
    const std::uint32_t hashes = p.U32();
    // Allows one hash per period and one more for a last frame that falls between periods. Each
    // takes 4 bytes of frame and 8 of hash, so 3 hashes need exactly 36 remaining bytes.
    if (!p.Ok() || hashes > frames / REPLAY_HASH_PERIOD + 1 ||
        p.Left() != static_cast<std::size_t>(hashes) * 12) {
        *problem = "damaged (its state hashes)";
        return false;
    }
    read.m_hashes.resize(hashes);
    // Starting from 0 also refuses a hash for frame 0, as frame numbers must rise strictly: 5
    // followed by 5 fails.
    std::uint32_t last = 0;
    for (Checkpoint& c : read.m_hashes) {
        c.frame = p.U32();
        c.hash = p.U64();
        if (c.frame <= last || c.frame > frames) {
            *problem = "damaged (its state hashes are out of order)";
            return false;
        }
        last = c.frame;
    }
    // A replay without frames passes with no hashes; it cannot hold any, since each frame number
    // must be above 0 and at most the frame count.
    if (frames > 0 && last != frames) {
        *problem = "damaged (no state hash at its last frame)";
        return false;
    }
    // These run last because they look at meaning rather than layout. The first to fail writes the
    // problem, and the rest are skipped.
    if (!SettingsUsable(read.m_settings, problem) ||
        !EnemyDataUsable(read.m_enemyData.data(), read.m_enemyData.size(), problem) ||
        !StateUsable(read.m_start, problem)) {
        return false;
    }
    *this = std::move(read);
    return true;
}

bool CReplay::SaveFile(const std::string& path, std::string* problem) const {
    std::vector<std::uint8_t> bytes;
    Encode(&bytes);
    host::FileError error;
    if (!host::WriteFileSafely(path.c_str(), bytes.data(), bytes.size(), &error)) {
        *problem = host::DescribeFileError(path.c_str(), error);
        return false;
    }
    return true;
}

bool CReplay::LoadFile(const std::string& path, std::string* problem) {
    std::string bytes;
    host::FileError error;
    // Asking for one byte more than the limit lets the next check tell a file of exactly the
    // largest size from a longer one.
    if (!host::ReadFileBounded(path.c_str(), REPLAY_MAX_FILE_BYTES + 1, &bytes, &error)) {
        *problem = host::DescribeFileError(path.c_str(), error);
        return false;
    }
    if (bytes.size() > REPLAY_MAX_FILE_BYTES) {
        *problem = path + ": longer than any replay";
        return false;
    }
    // Decode knows nothing of files, so its reason is collected apart and the path put in front.
    std::string why;
    if (!Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &why)) {
        *problem = path + ": " + why;
        return false;
    }
    return true;
}
