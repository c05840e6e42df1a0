#include "host/fluidsynth/TrimmedSoundFont.h"

#include "host/bytes/LittleEndian.h"
#include "host/riff/RiffReader.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// The SoundFont 2 records of the preset tables (the pdta list), by their sizes in bytes.
constexpr std::uint32_t PHDR_BYTES = 38;
constexpr std::uint32_t BAG_BYTES = 4;
constexpr std::uint32_t MOD_BYTES = 10;
constexpr std::uint32_t GEN_BYTES = 4;
constexpr std::uint32_t INST_BYTES = 22;
constexpr std::uint32_t SHDR_BYTES = 46;
// Generators that name what a zone plays and the keys it answers.
constexpr std::uint16_t GEN_KEY_RANGE = 43;
constexpr std::uint16_t GEN_INSTRUMENT = 41;
constexpr std::uint16_t GEN_SAMPLE_ID = 53;
constexpr std::uint16_t DRUM_BANK = 128;
// Sample types: the two halves of a stereo pair and linked samples point at each other;
// ROM samples have no data in the file.
constexpr std::uint16_t SAMPLE_LINKED_TYPES = 0x0002 | 0x0004 | 0x0008;
constexpr std::uint16_t SAMPLE_ROM = 0x8000;
// The zero points that follow every sample in the file (the interpolation reads past the end).
constexpr std::uint32_t SAMPLE_TAIL_POINTS = 46;
constexpr int KEYS = SongNotes::KEYS;

// The records of one table of the pdta list; the last one ends the table.
struct Table {
    const std::uint8_t* data = nullptr;
    std::uint32_t count = 0;
    std::uint32_t stride = 0;
    const std::uint8_t* At(std::uint32_t i) const { return data + std::size_t{i} * stride; }
};

bool ReadTable(RiffReader& pdta, const char* id, std::uint32_t stride, Table* table) {
    if (!pdta.FindChunk(id) || pdta.ChunkSize() % stride != 0 || pdta.ChunkSize() < stride) {
        return false;
    }
    *table = Table{pdta.Chunk().data, pdta.ChunkSize() / stride, stride};
    return true;
}

// Whether the 16-bit indices at `field` of a table's records never go back. Each record's
// zones (or generators) run to the next record's, so indices going back would make records
// share entries, and the part would copy them again for each: a file of a few kilobytes
// could ask for gigabytes of tables.
bool Ascending(const Table& table, std::uint32_t field) {
    for (std::uint32_t i = 1; i < table.count; ++i) {
        if (ReadLe16(table.At(i) + field) < ReadLe16(table.At(i - 1) + field)) {
            return false;
        }
    }
    return true;
}

// A zone's generators and modulators: the indices its bag and the next one give.
struct Zone {
    std::uint32_t firstGen, endGen, firstMod, endMod;
};

bool ZoneOf(const Table& bags, std::uint32_t bag, const Table& gens, const Table& mods,
            Zone* zone) {
    if (bag + 1 >= bags.count) {
        return false;
    }
    *zone = Zone{ReadLe16(bags.At(bag)), ReadLe16(bags.At(bag + 1)), ReadLe16(bags.At(bag) + 2),
                 ReadLe16(bags.At(bag + 1) + 2)};
    return zone->firstGen <= zone->endGen && zone->endGen < gens.count &&
           zone->firstMod <= zone->endMod && zone->endMod < mods.count;
}

// What a zone plays (the instrument or sample of its last generator, -1 for a global zone)
// and the keys it answers.
int ZoneTarget(const Table& gens, const Zone& zone, std::uint16_t targetGen, int* low, int* high) {
    *low = 0;
    *high = KEYS - 1;
    int target = -1;
    for (std::uint32_t g = zone.firstGen; g < zone.endGen; ++g) {
        const std::uint16_t op = ReadLe16(gens.At(g));
        if (op == GEN_KEY_RANGE) {
            // A range past the last key answers only the keys there are.
            *low = gens.At(g)[2];
            *high = std::min<int>(gens.At(g)[3], KEYS - 1);
        }
        if (op == targetGen && g + 1 == zone.endGen) {
            target = ReadLe16(gens.At(g) + 2);
        }
    }
    return target;
}

// The zones kept of one preset or instrument, in their order, as copies of their bags'
// generators and modulators; the target generator is renumbered by `renumber`.
struct Output {
    std::vector<std::uint8_t> headers, bags, gens, mods;
    std::uint32_t genCount = 0, modCount = 0, bagCount = 0;

    void AddZone(const Table& fileGens, const Table& fileMods, const Zone& zone,
                 std::uint16_t targetGen, const std::vector<int>& renumber) {
        AppendLe16(bags, static_cast<std::uint16_t>(genCount));
        AppendLe16(bags, static_cast<std::uint16_t>(modCount));
        ++bagCount;
        for (std::uint32_t g = zone.firstGen; g < zone.endGen; ++g) {
            const std::uint8_t* gen = fileGens.At(g);
            if (ReadLe16(gen) == targetGen && g + 1 == zone.endGen) {
                AppendLe16(gens, targetGen);
                AppendLe16(gens, static_cast<std::uint16_t>(renumber[ReadLe16(gen + 2)]));
            } else {
                gens.insert(gens.end(), gen, gen + GEN_BYTES);
            }
            ++genCount;
        }
        for (std::uint32_t m = zone.firstMod; m < zone.endMod; ++m) {
            mods.insert(mods.end(), fileMods.At(m), fileMods.At(m) + MOD_BYTES);
            ++modCount;
        }
    }
    // A header record whose bag index sits at bagField, pointing at the next bag.
    void AddHeader(const std::uint8_t* record, std::uint32_t bytes, std::uint32_t bagField) {
        const std::size_t at = headers.size();
        headers.insert(headers.end(), record, record + bytes);
        PutLe16(headers.data() + at + bagField, static_cast<std::uint16_t>(bagCount));
    }
    // The records that end the tables, taken from the file's own.
    void End(const Table& fileGens, const Table& fileMods) {
        AppendLe16(bags, static_cast<std::uint16_t>(genCount));
        AppendLe16(bags, static_cast<std::uint16_t>(modCount));
        const std::uint8_t* lastGen = fileGens.At(fileGens.count - 1);
        const std::uint8_t* lastMod = fileMods.At(fileMods.count - 1);
        gens.insert(gens.end(), lastGen, lastGen + GEN_BYTES);
        mods.insert(mods.end(), lastMod, lastMod + MOD_BYTES);
    }
    bool Fits() const { return genCount < 0x10000u && modCount < 0x10000u && bagCount < 0x10000u; }
};

void AppendChunk(std::vector<std::uint8_t>& out, const char* id,
                 const std::vector<std::uint8_t>& body) {
    AppendTag(out, id);
    AppendLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1u) {
        out.push_back(0);
    }
}

// The parts FluidSynth may open, by name. Opening happens whenever FluidSynth reads a
// program's samples, on whichever thread chose the program.
constexpr int MAX_PARTS = 8;
std::mutex g_partsLock;
const TrimmedSoundFont* g_parts[MAX_PARTS] = {};
std::atomic<unsigned> g_partCounter{0};

struct Cursor {
    const TrimmedSoundFont* part;
    std::uint64_t position;
};

void* OpenPart(const char* name) {
    std::lock_guard<std::mutex> guard(g_partsLock);
    for (const TrimmedSoundFont* part : g_parts) {
        if (part && name && std::strcmp(part->Name(), name) == 0) {
            return new (std::nothrow) Cursor{part, 0};
        }
    }
    return nullptr;
}

int ReadPart(void* buffer, fluid_long_long_t count, void* handle) {
    Cursor* cursor = static_cast<Cursor*>(handle);
    if (count < 0 ||
        !cursor->part->ReadAt(cursor->position, buffer, static_cast<std::uint64_t>(count))) {
        return FLUID_FAILED;
    }
    cursor->position += static_cast<std::uint64_t>(count);
    return FLUID_OK;
}

int SeekPart(void* handle, fluid_long_long_t offset, int origin) {
    Cursor* cursor = static_cast<Cursor*>(handle);
    const fluid_long_long_t size = static_cast<fluid_long_long_t>(cursor->part->Size());
    fluid_long_long_t base = 0;
    if (origin == SEEK_CUR) {
        base = static_cast<fluid_long_long_t>(cursor->position);
    } else if (origin == SEEK_END) {
        base = size;
    } else if (origin != SEEK_SET) {
        return FLUID_FAILED;
    }
    const fluid_long_long_t to = base + offset;
    if (to < 0 || to > size) {
        return FLUID_FAILED;
    }
    cursor->position = static_cast<std::uint64_t>(to);
    return FLUID_OK;
}

fluid_long_long_t TellPart(void* handle) {
    return static_cast<fluid_long_long_t>(static_cast<Cursor*>(handle)->position);
}

int ClosePart(void* handle) {
    delete static_cast<Cursor*>(handle);
    return FLUID_OK;
}

} // namespace

TrimmedSoundFont::~TrimmedSoundFont() {
    Clear();
}

fluid_sfloader_t* TrimmedSoundFont::NewLoader(fluid_settings_t* settings) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (loader) {
        fluid_sfloader_set_callbacks(loader, &OpenPart, &ReadPart, &SeekPart, &TellPart,
                                     &ClosePart);
    }
    return loader;
}

void TrimmedSoundFont::Clear() {
    {
        std::lock_guard<std::mutex> guard(g_partsLock);
        for (const TrimmedSoundFont*& part : g_parts) {
            if (part == this) {
                part = nullptr;
            }
        }
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_name.clear();
    m_head.clear();
    m_pieces.clear();
    m_tail.clear();
    m_sampleBytes = 0;
    m_presets = 0;
    m_samples = 0;
}

std::uint64_t TrimmedSoundFont::Size() const {
    return m_head.size() + m_sampleBytes + m_tail.size();
}

bool TrimmedSoundFont::Build(const char* path, const SongNotes& notes) {
    Clear();
    if (!path || !notes.Known()) {
        return false;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_size < 12) {
        close(fd);
        return false;
    }
    // The file is mapped only while its tables are read: the pages of the samples are
    // skipped over, never touched.
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return false;
    }
    const bool built = Assemble(static_cast<const std::uint8_t*>(mapped), size, notes);
    munmap(mapped, size);
    if (!built) {
        close(fd);
        Clear();
        return false;
    }
    m_fd = fd;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "#songs-%u", g_partCounter.fetch_add(1) + 1);
    m_name = std::string(path) + suffix;
    std::lock_guard<std::mutex> guard(g_partsLock);
    for (const TrimmedSoundFont*& part : g_parts) {
        if (!part) {
            part = this;
            return true;
        }
    }
    // More parts at once than any game needs: this one loads the whole file instead.
    close(m_fd);
    m_fd = -1;
    return false;
}

bool TrimmedSoundFont::Assemble(const std::uint8_t* file, std::uint64_t fileSize,
                                const SongNotes& notes) {
    RiffReader reader(file, static_cast<std::size_t>(fileSize));
    if (!reader.FindForm("sfbk") || !reader.FindList("INFO")) {
        return false;
    }
    const RiffSpan infoList = reader.Form();
    if (!reader.FindForm("sfbk") || !reader.FindList("sdta") || !reader.FindChunk("smpl")) {
        return false;
    }
    const RiffSpan smpl = reader.Chunk();
    if (reader.FindChunk("sm24")) {
        return false; // 24-bit samples: their low bytes would need a chunk of their own
    }
    RiffReader pdta(file, static_cast<std::size_t>(fileSize));
    Table phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    if (!pdta.FindForm("sfbk") || !pdta.FindList("pdta") ||
        !ReadTable(pdta, "phdr", PHDR_BYTES, &phdr) || !ReadTable(pdta, "pbag", BAG_BYTES, &pbag) ||
        !ReadTable(pdta, "pmod", MOD_BYTES, &pmod) || !ReadTable(pdta, "pgen", GEN_BYTES, &pgen) ||
        !ReadTable(pdta, "inst", INST_BYTES, &inst) || !ReadTable(pdta, "ibag", BAG_BYTES, &ibag) ||
        !ReadTable(pdta, "imod", MOD_BYTES, &imod) || !ReadTable(pdta, "igen", GEN_BYTES, &igen) ||
        !ReadTable(pdta, "shdr", SHDR_BYTES, &shdr)) {
        return false;
    }
    if (!Ascending(phdr, 24) || !Ascending(pbag, 0) || !Ascending(pbag, 2) ||
        !Ascending(inst, 20) || !Ascending(ibag, 0) || !Ascending(ibag, 2)) {
        return false;
    }
    const std::uint32_t instruments = inst.count - 1;
    const std::uint32_t sampleCount = shdr.count - 1;

    // Presets: the ones the songs choose, each with the zones their keys reach. The keys
    // that reach each instrument through them are gathered for the instruments' zones.
    std::vector<std::vector<bool>> instrumentKeys(instruments);
    std::vector<std::uint32_t> keptPresets;
    std::vector<std::vector<std::uint32_t>> keptPresetBags;
    bool found[2][SongNotes::PROGRAMS] = {};
    for (std::uint32_t p = 0; p + 1 < phdr.count; ++p) {
        const std::uint8_t* record = phdr.At(p);
        const int program = ReadLe16(record + 20);
        const int bank = ReadLe16(record + 22);
        const bool drums = bank == DRUM_BANK;
        if ((bank != 0 && !drums) || !notes.Uses(drums, program)) {
            continue;
        }
        found[drums ? 1 : 0][program] = true;
        const std::uint32_t firstBag = ReadLe16(record + 24);
        const std::uint32_t endBag = ReadLe16(phdr.At(p + 1) + 24);
        if (firstBag > endBag || endBag >= pbag.count) {
            return false;
        }
        std::vector<std::uint32_t> bags;
        for (std::uint32_t bag = firstBag; bag < endBag; ++bag) {
            Zone zone;
            if (!ZoneOf(pbag, bag, pgen, pmod, &zone)) {
                return false;
            }
            int low, high;
            const int instrument = ZoneTarget(pgen, zone, GEN_INSTRUMENT, &low, &high);
            if (instrument < 0) {
                // A zone without an instrument counts only as the first, the global zone.
                if (bag == firstBag) {
                    bags.push_back(bag);
                }
                continue;
            }
            if (static_cast<std::uint32_t>(instrument) >= instruments) {
                return false;
            }
            bool reached = false;
            for (int key = low; key <= high; ++key) {
                if (notes.Plays(drums, program, key)) {
                    if (instrumentKeys[instrument].empty()) {
                        instrumentKeys[instrument].assign(KEYS, false);
                    }
                    instrumentKeys[instrument][key] = true;
                    reached = true;
                }
            }
            if (reached) {
                bags.push_back(bag);
            }
        }
        keptPresets.push_back(p);
        keptPresetBags.push_back(bags);
    }
    // A preset the songs choose that the file lacks: FluidSynth would choose another for it.
    for (int drums = 0; drums < 2; ++drums) {
        for (int program = 0; program < SongNotes::PROGRAMS; ++program) {
            if (notes.Uses(drums != 0, program) && !found[drums][program]) {
                return false;
            }
        }
    }

    // Instruments, in the file's order, with the zones the keys reach; their samples.
    std::vector<int> instrumentNumber(instruments, -1);
    std::vector<std::vector<std::uint32_t>> keptInstrumentBags(instruments);
    std::vector<bool> sampleKept(sampleCount, false);
    int keptInstruments = 0;
    for (std::uint32_t i = 0; i < instruments; ++i) {
        if (instrumentKeys[i].empty()) {
            continue;
        }
        instrumentNumber[i] = keptInstruments++;
        const std::uint32_t firstBag = ReadLe16(inst.At(i) + 20);
        const std::uint32_t endBag = ReadLe16(inst.At(i + 1) + 20);
        if (firstBag > endBag || endBag >= ibag.count) {
            return false;
        }
        for (std::uint32_t bag = firstBag; bag < endBag; ++bag) {
            Zone zone;
            if (!ZoneOf(ibag, bag, igen, imod, &zone)) {
                return false;
            }
            int low, high;
            const int sample = ZoneTarget(igen, zone, GEN_SAMPLE_ID, &low, &high);
            bool keep = sample < 0 && bag == firstBag;
            if (sample >= 0) {
                if (static_cast<std::uint32_t>(sample) >= sampleCount) {
                    return false;
                }
                for (int key = low; key <= high && !keep; ++key) {
                    keep = instrumentKeys[i][key];
                }
                if (keep) {
                    sampleKept[sample] = true;
                }
            }
            if (keep) {
                keptInstrumentBags[i].push_back(bag);
            }
        }
    }
    // The other halves of stereo pairs stay with their partners, as the file links them
    // (followed along the links, so that a long chain of linked samples is walked once).
    for (std::uint32_t s = 0; s < sampleCount; ++s) {
        for (std::uint32_t at = s; sampleKept[at];) {
            const std::uint16_t link = ReadLe16(shdr.At(at) + 42);
            if (!(ReadLe16(shdr.At(at) + 44) & SAMPLE_LINKED_TYPES) || link >= sampleCount ||
                sampleKept[link]) {
                break;
            }
            sampleKept[link] = true;
            at = link;
        }
    }

    // The samples: each one's points with the zeros after it, one after another.
    const std::uint64_t smplOffset = static_cast<std::uint64_t>(smpl.data - file);
    const std::uint32_t smplPoints = smpl.size / 2;
    std::vector<int> sampleNumber(sampleCount, -1);
    std::vector<std::uint8_t> samples;
    std::uint32_t points = 0;
    int keptSamples = 0;
    for (std::uint32_t s = 0; s < sampleCount; ++s) {
        if (!sampleKept[s]) {
            continue;
        }
        const std::uint8_t* record = shdr.At(s);
        const std::uint32_t start = ReadLe32(record + 20);
        const std::uint32_t end = ReadLe32(record + 24);
        const std::uint32_t loopStart = ReadLe32(record + 28);
        const std::uint32_t loopEnd = ReadLe32(record + 32);
        if (ReadLe16(record + 44) & SAMPLE_ROM) {
            return false;
        }
        if (start > end || end > smplPoints) {
            return false;
        }
        const std::uint32_t copied =
            (smplPoints - end < SAMPLE_TAIL_POINTS ? smplPoints : end + SAMPLE_TAIL_POINTS) - start;
        // Loops are kept as offsets from the sample's start: they must lie in what is copied.
        if (loopStart < start || loopEnd < loopStart || loopEnd - start > copied) {
            return false;
        }
        // Samples share no points in a SoundFont: more points than the file holds would
        // make the part (and what the synth loads of it) larger than the whole file.
        if (copied > 0xFFFFFFFFu - points ||
            points + copied > smplPoints + std::uint64_t{SAMPLE_TAIL_POINTS} * (keptSamples + 1)) {
            return false;
        }
        sampleNumber[s] = keptSamples++;
        m_pieces.push_back(Piece{std::uint64_t{points} * 2, smplOffset + std::uint64_t{start} * 2,
                                 std::uint64_t{copied} * 2});
        samples.insert(samples.end(), record, record + 20);
        AppendLe32(samples, points);
        AppendLe32(samples, points + (end - start));
        AppendLe32(samples, points + (loopStart - start));
        AppendLe32(samples, points + (loopEnd - start));
        samples.insert(samples.end(), record + 36, record + 42);
        const std::uint16_t link = ReadLe16(record + 42);
        samples.push_back(0);
        samples.push_back(0);
        PutLe16(samples.data() + samples.size() - 2, link); // renumbered below
        samples.insert(samples.end(), record + 44, record + 46);
        points += copied;
    }
    for (int s = 0; s < keptSamples; ++s) {
        std::uint8_t* linkField = samples.data() + std::size_t(s) * SHDR_BYTES + 42;
        const std::uint16_t link = ReadLe16(linkField);
        const int number = link < sampleCount ? sampleNumber[link] : -1;
        PutLe16(linkField, static_cast<std::uint16_t>(number < 0 ? 0 : number));
    }
    samples.insert(samples.end(), shdr.At(sampleCount), shdr.At(sampleCount) + SHDR_BYTES);
    m_sampleBytes = std::uint64_t{points} * 2;

    // The tables, renumbered.
    Output instOut;
    for (std::uint32_t i = 0; i < instruments; ++i) {
        if (instrumentNumber[i] < 0) {
            continue;
        }
        instOut.AddHeader(inst.At(i), INST_BYTES, 20);
        for (std::uint32_t bag : keptInstrumentBags[i]) {
            Zone zone;
            ZoneOf(ibag, bag, igen, imod, &zone);
            instOut.AddZone(igen, imod, zone, GEN_SAMPLE_ID, sampleNumber);
        }
    }
    instOut.AddHeader(inst.At(instruments), INST_BYTES, 20);
    instOut.End(igen, imod);
    Output presetOut;
    for (std::size_t k = 0; k < keptPresets.size(); ++k) {
        presetOut.AddHeader(phdr.At(keptPresets[k]), PHDR_BYTES, 24);
        for (std::uint32_t bag : keptPresetBags[k]) {
            Zone zone;
            ZoneOf(pbag, bag, pgen, pmod, &zone);
            presetOut.AddZone(pgen, pmod, zone, GEN_INSTRUMENT, instrumentNumber);
        }
    }
    presetOut.AddHeader(phdr.At(phdr.count - 1), PHDR_BYTES, 24);
    presetOut.End(pgen, pmod);
    if (!instOut.Fits() || !presetOut.Fits() || keptSamples >= 0x10000) {
        return false;
    }

    std::vector<std::uint8_t> tables;
    AppendTag(tables, "pdta");
    AppendChunk(tables, "phdr", presetOut.headers);
    AppendChunk(tables, "pbag", presetOut.bags);
    AppendChunk(tables, "pmod", presetOut.mods);
    AppendChunk(tables, "pgen", presetOut.gens);
    AppendChunk(tables, "inst", instOut.headers);
    AppendChunk(tables, "ibag", instOut.bags);
    AppendChunk(tables, "imod", instOut.mods);
    AppendChunk(tables, "igen", instOut.gens);
    AppendChunk(tables, "shdr", samples);
    AppendChunk(m_tail, "LIST", tables);

    std::vector<std::uint8_t> info(infoList.data - 4, infoList.data + infoList.size);
    std::vector<std::uint8_t> listInfo;
    AppendChunk(listInfo, "LIST", info);
    const std::uint64_t riffSize = 4 + listInfo.size() + 8 + 12 + m_sampleBytes + m_tail.size();
    if (riffSize > 0xFFFFFFFFu) {
        return false;
    }
    AppendTag(m_head, "RIFF");
    AppendLe32(m_head, static_cast<std::uint32_t>(riffSize));
    AppendTag(m_head, "sfbk");
    m_head.insert(m_head.end(), listInfo.begin(), listInfo.end());
    AppendTag(m_head, "LIST");
    AppendLe32(m_head, static_cast<std::uint32_t>(12 + m_sampleBytes));
    AppendTag(m_head, "sdta");
    AppendTag(m_head, "smpl");
    AppendLe32(m_head, static_cast<std::uint32_t>(m_sampleBytes));
    for (Piece& piece : m_pieces) {
        piece.at += m_head.size();
    }
    m_presets = static_cast<int>(keptPresets.size());
    m_samples = keptSamples;
    return true;
}

bool TrimmedSoundFont::ReadAt(std::uint64_t offset, void* out, std::uint64_t count) const {
    if (m_fd < 0 || offset > Size() || count > Size() - offset) {
        return false;
    }
    std::uint8_t* to = static_cast<std::uint8_t*>(out);
    const std::uint64_t samplesEnd = m_head.size() + m_sampleBytes;
    while (count > 0) {
        std::uint64_t n = 0;
        if (offset < m_head.size()) {
            n = std::min<std::uint64_t>(count, m_head.size() - offset);
            std::memcpy(to, m_head.data() + offset, n);
        } else if (offset >= samplesEnd) {
            n = count;
            std::memcpy(to, m_tail.data() + (offset - samplesEnd), n);
        } else {
            // The piece holding the offset: the last one starting at or before it.
            std::size_t low = 0, high = m_pieces.size();
            while (high - low > 1) {
                const std::size_t mid = (low + high) / 2;
                (m_pieces[mid].at <= offset ? low : high) = mid;
            }
            const Piece& piece = m_pieces[low];
            const std::uint64_t into = offset - piece.at;
            n = std::min<std::uint64_t>(count, piece.bytes - into);
            const ssize_t got = pread(m_fd, to, n, static_cast<off_t>(piece.source + into));
            if (got != static_cast<ssize_t>(n)) {
                return false;
            }
        }
        to += n;
        offset += n;
        count -= n;
    }
    return true;
}

} // namespace host
