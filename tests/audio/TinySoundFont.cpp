/*
 * Builds a minimal SoundFont 2 file in memory. The constructor fills one byte vector per table
 * through the Append helpers, which write a record's fields in file order; Bytes() then wraps the
 * vectors in chunks and the RIFF frame. Tables point at one another by record index, from presets
 * through bags and generators to instruments and samples, so a record added or moved in one means
 * new numbers in the table pointing at it.
 */
#include "TinySoundFont.h"

#include "host/bytes/LittleEndian.h"

#include <cstring>

namespace audiotest {

namespace {

using host::AppendLe16;
using host::AppendLe32;
using host::AppendTag;

void AppendName(std::vector<std::uint8_t>& out, const char* name) {
    // Zero-filled and copied one byte short, so the field ends in a zero even when a longer name
    // is cut to 19 characters.
    char field[20] = {};
    std::strncpy(field, name, sizeof field - 1);
    out.insert(out.end(), field, field + sizeof field);
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* id,
                 const std::vector<std::uint8_t>& body) {
    AppendTag(out, id);
    AppendLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // Chunks start on even offsets. The pad byte is not in the size written above: a 15-byte body
    // says 15 and takes 16.
    if (body.size() & 1u) {
        out.push_back(0);
    }
}

void AppendPreset(std::vector<std::uint8_t>& out, const char* name, int program, int bank,
                  int bag) {
    AppendName(out, name);
    AppendLe16(out, static_cast<std::uint16_t>(program));
    AppendLe16(out, static_cast<std::uint16_t>(bank));
    AppendLe16(out, static_cast<std::uint16_t>(bag));
    AppendLe32(out, 0); // library, genre, morphology
    AppendLe32(out, 0);
    AppendLe32(out, 0);
}

void AppendBag(std::vector<std::uint8_t>& out, int gen, int mod) {
    AppendLe16(out, static_cast<std::uint16_t>(gen));
    AppendLe16(out, static_cast<std::uint16_t>(mod));
}

void AppendGen(std::vector<std::uint8_t>& out, int op, int amount) {
    AppendLe16(out, static_cast<std::uint16_t>(op));
    AppendLe16(out, static_cast<std::uint16_t>(amount));
}

void AppendKeyRange(std::vector<std::uint8_t>& out, int low, int high) {
    // Same four bytes as AppendGen, with the amount split into two keys, low one first.
    AppendLe16(out, 43);
    out.push_back(static_cast<std::uint8_t>(low));
    out.push_back(static_cast<std::uint8_t>(high));
}

void AppendSample(std::vector<std::uint8_t>& out, const char* name, std::uint32_t start,
                  std::uint32_t end, std::uint32_t loopStart, std::uint32_t loopEnd, int type) {
    AppendName(out, name);
    AppendLe32(out, start);
    AppendLe32(out, end);
    AppendLe32(out, loopStart);
    AppendLe32(out, loopEnd);
    AppendLe32(out, 22050);
    out.push_back(60); // original key
    out.push_back(0);  // correction
    AppendLe16(out, 0);
    AppendLe16(out, static_cast<std::uint16_t>(type));
}

} // namespace

TinySoundFont::TinySoundFont() {
    AppendTag(info, "ifil");
    AppendLe32(info, 4);
    AppendLe16(info, 2);
    AppendLe16(info, 1);
    AppendChunk(info, "isng", {'E', 'M', 'U', '8', '0', '0', '0', 0});
    AppendChunk(info, "INAM", {'T', 'i', 'n', 'y', 0, 0});

    // Two samples of 32 points, each followed by its 46 zeros.
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 32; ++i) {
            AppendLe16(smpl, static_cast<std::uint16_t>((i * (s + 1) * 997) & 0x3FFF));
        }
        smpl.insert(smpl.end(), 46 * 2, 0);
    }

    // A record holds only its first bag; the next record's bag ends its range. Piano has bags 0
    // and 1, Kit bag 2, and EOP exists just to close Kit at 3. The bags close their generators the
    // same way, two to a zone.
    AppendPreset(phdr, "Piano", 0, 0, 0);
    AppendPreset(phdr, "Kit", 0, 128, 2);
    AppendPreset(phdr, "EOP", 0, 0, 3);
    AppendBag(pbag, 0, 0);
    AppendBag(pbag, 2, 0);
    AppendBag(pbag, 4, 0);
    AppendBag(pbag, 6, 0);
    // One all-zero closing record; every bag's modulator index is 0, so no zone has modulators.
    pmod.assign(10, 0);
    AppendKeyRange(pgen, 0, 63);
    AppendGen(pgen, 41, 0);
    AppendKeyRange(pgen, 64, 127);
    AppendGen(pgen, 41, 0);
    AppendKeyRange(pgen, 35, 40);
    AppendGen(pgen, 41, 0);
    AppendGen(pgen, 0, 0);

    AppendName(inst, "Tone");
    AppendLe16(inst, 0);
    AppendName(inst, "EOI");
    AppendLe16(inst, 2);
    AppendBag(ibag, 0, 0);
    AppendBag(ibag, 2, 0);
    AppendBag(ibag, 4, 0);
    imod.assign(10, 0);
    AppendKeyRange(igen, 0, 63);
    AppendGen(igen, 53, 0);
    AppendKeyRange(igen, 64, 127);
    AppendGen(igen, 53, 1);
    AppendGen(igen, 0, 0);

    AppendSample(shdr, "Low", 0, 32, 8, 24, 1);
    // Positions count points from the start of smpl: the first sample's 32 points and 46 zeros put
    // this one at 78, its loop again 8 to 24 points in.
    AppendSample(shdr, "High", 78, 110, 86, 102, 1);
    AppendSample(shdr, "EOS", 0, 0, 0, 0, 0);
}

std::vector<std::uint8_t> TinySoundFont::Bytes() const {
    // Sizes are taken from the vectors as they stand now, so a table a test has resized still gets
    // a matching size field.
    std::vector<std::uint8_t> infoList;
    AppendTag(infoList, "INFO");
    infoList.insert(infoList.end(), info.begin(), info.end());
    std::vector<std::uint8_t> sdta;
    AppendTag(sdta, "sdta");
    AppendChunk(sdta, "smpl", smpl);
    if (!sm24.empty()) {
        AppendChunk(sdta, "sm24", sm24);
    }
    std::vector<std::uint8_t> pdta;
    AppendTag(pdta, "pdta");
    AppendChunk(pdta, "phdr", phdr);
    AppendChunk(pdta, "pbag", pbag);
    AppendChunk(pdta, "pmod", pmod);
    AppendChunk(pdta, "pgen", pgen);
    AppendChunk(pdta, "inst", inst);
    AppendChunk(pdta, "ibag", ibag);
    AppendChunk(pdta, "imod", imod);
    AppendChunk(pdta, "igen", igen);
    AppendChunk(pdta, "shdr", shdr);
    std::vector<std::uint8_t> form;
    AppendTag(form, "sfbk");
    AppendChunk(form, "LIST", infoList);
    AppendChunk(form, "LIST", sdta);
    AppendChunk(form, "LIST", pdta);
    std::vector<std::uint8_t> file;
    AppendChunk(file, "RIFF", form);
    return file;
}

} // namespace audiotest
