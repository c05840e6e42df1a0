#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Collects what the generator makes and writes it into the output folder: each resource as
// a file (bitmap-<id>.bmp, wave-<id>.wav, mids-<id>.mids, icon-<id>.png) listed in
// manifest.txt for embedding, and plain files (Enemy.dat, Zanbit.ini, ...) beside them.
class ResourceSink {
public:
    explicit ResourceSink(std::string dir);

    // type is BITMAP, WAVE, MIDS or ICON.
    void AddResource(const std::string& type, int id, const std::vector<std::uint8_t>& bytes);
    void AddFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void AddTextFile(const std::string& name, const std::string& text);
    // Lists a plain file written before for embedding too, as type and id (DATA files).
    void Embed(const std::string& type, int id, const std::string& name);
    bool WriteManifest();
    bool Ok() const { return m_ok; }
    const std::string& Dir() const { return m_dir; }

private:
    static std::string FileName(const std::string& type, int id);
    bool Write(const std::string& name, const std::vector<std::uint8_t>& bytes);

    std::string m_dir;
    std::vector<std::string> m_manifest;
    bool m_ok = true;
};

// The generator's parts; each writes its share through the sink.
void GeneratePictures(ResourceSink& sink); // bitmaps, icons, contact sheet, Enemy.dat
// The desktop's icons of the game, zanbit-icon-<size>.png for the installed sizes.
void GenerateDesktopIcons(ResourceSink& sink);
void GenerateSounds(ResourceSink& sink);    // WAVE effects
void GenerateSongs(ResourceSink& sink);     // MIDS songs
void GenerateDocuments(ResourceSink& sink); // Zanbit.ini defaults, the help document
