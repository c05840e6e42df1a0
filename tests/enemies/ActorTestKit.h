#pragma once

// Small helpers for the tests of the playfield's actors: sheets with known pixels, enemy data
// files built in the test, a working directory of their own, and the generator's formula.

#include "enemies/CEnemy.h"
#include "enemies/EnemyDataFormat.h"
#include "host/audio/IVoice.h"
#include "host/video/Geometry.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace actors_test {

// The generator's formula, written out here so that tests do not trust the game's copy.
inline std::uint32_t NextState(std::uint32_t s) {
    return s * 214013u + 2531011u;
}
inline int DrawFrom(std::uint32_t& s) {
    s = NextState(s);
    return static_cast<int>((s >> 16) & 0x7FFF);
}
// The state after n draws.
inline std::uint32_t Advance(std::uint32_t s, int n) {
    for (int i = 0; i < n; ++i) {
        s = NextState(s);
    }
    return s;
}
// A start state whose next draw r satisfies pred(r).
template <typename Pred> std::uint32_t StateWhoseNextDraw(Pred pred, std::uint32_t from = 1) {
    for (std::uint32_t s = from;; ++s) {
        std::uint32_t t = s;
        if (pred(DrawFrom(t))) {
            return s;
        }
    }
}

// A voice that counts how often it was started and is never busy.
class CountingVoice : public host::IVoice {
public:
    bool Lock(std::uint32_t, std::uint32_t, std::uint8_t**, std::uint32_t*) override {
        return false;
    }
    bool Unlock(std::uint32_t) override { return false; }
    bool GetStatus(std::uint32_t* status) override {
        *status = 0;
        return true;
    }
    bool Play() override {
        ++plays;
        return true;
    }
    bool Stop() override { return true; }
    int plays = 0;
};

// The ten sound-effect slots with a counting voice in each.
struct SoundSlots {
    SoundSlots() {
        for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
            slots[i].m_buffers[0] = &voices[i];
        }
    }
    ~SoundSlots() {
        for (CSoundEffect& slot : slots) {
            slot.m_buffers[0] = nullptr;
        }
    }
    int Plays(int slot) const { return voices[slot].plays; }
    void Clear() {
        for (CountingVoice& v : voices) {
            v.plays = 0;
        }
    }
    CountingVoice voices[SOUND_SLOT_COUNT];
    CSoundEffect slots[SOUND_SLOT_COUNT];
};

// One type record as the file holds it.
struct TypeRecord {
    int speed = 1;
    int reserved = 0;
    int explosionSize = 1;
    int hitPoints = 1;
    std::vector<host::Rect> frames;
};

// Writes the scrambled values of the enemy data file.
class EnemyDataWriter {
public:
    explicit EnemyDataWriter(std::uint8_t key = ENEMY_DATA_KEY) : m_key(key) {}
    EnemyDataWriter& Value(int v) {
        AppendEnemyDataValue(bytes, v, m_key);
        return *this;
    }
    EnemyDataWriter& Record(const TypeRecord& r) {
        return Record(r, static_cast<int>(r.frames.size()));
    }
    // A record whose count field says count (the rectangles written are those of r).
    EnemyDataWriter& Record(const TypeRecord& r, int count) {
        Value(count).Value(r.speed).Value(r.reserved).Value(r.explosionSize).Value(r.hitPoints);
        for (const host::Rect& f : r.frames) {
            Value(f.left).Value(f.top).Value(f.right).Value(f.bottom);
        }
        return *this;
    }
    EnemyDataWriter& End() { return Value(END_OF_TYPES); }
    void WriteTo(const std::string& name) const {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> bytes;

private:
    std::uint8_t m_key;
};

// Six types the game can play with: three rocks, two evasive types, a fragment.
inline std::vector<TypeRecord> PlayableTypes() {
    return {
        {3, 0, 1, 1, {{0, 0, 40, 40}}},                     // type 0: rock 40x40
        {2, 0, 2, 2, {{40, 0, 80, 30}}},                    // type 1: 40x30
        {1, 7, 3, 3, {{80, 0, 140, 50}}},                   // type 2: 60x50
        {2, 0, 1, 2, {{140, 0, 170, 30}}},                  // type 3: 30x30 evasive
        {2, 0, 1, 2, {{170, 0, 200, 30}}},                  // type 4
        {4, 0, 1, 1, {{200, 0, 206, 6}, {206, 0, 210, 4}}}, // type 5: fragment 6x6, two frames
    };
}

inline EnemyDataWriter PlayableFile() {
    EnemyDataWriter w;
    for (const TypeRecord& r : PlayableTypes()) {
        w.Record(r);
    }
    w.End();
    return w;
}

// An off-screen surface of the given size, all 0, with the colour key on.
inline void MakeSurface(CSurface& s, int width, int height) {
    if (!s.CreateOffscreen(width, height, true)) {
        throw std::runtime_error("cannot create a test surface");
    }
    s.Clear();
    s.SetColorKey();
}

inline void Fill(CSurface& s, const host::Rect& r, std::uint8_t value) {
    host::PixelSurface& p = *s.Surface();
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            p.Row(y)[x] = value;
        }
    }
}

inline std::uint8_t Pixel(const CSurface& s, int x, int y) {
    return s.Surface()->At(x, y);
}

// Whether every pixel of the w x h block at (x, y) holds value.
inline bool BlockHolds(const CSurface& s, int x, int y, int w, int h, std::uint8_t value) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (Pixel(s, i, j) != value) {
                return false;
            }
        }
    }
    return true;
}

} // namespace actors_test
