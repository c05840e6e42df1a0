/*
 * Turns generated bytes into files in one output folder and gathers a manifest line for each
 * resource to embed. Every write goes through Write, which records a failure in m_ok; nothing here
 * sets the flag back, so one check of Ok at the end covers the whole run. WriteManifest puts out
 * just the lines gathered so far, so it belongs after the last AddResource and Embed.
 */
#include "tools/resgen/ResourceSink.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

ResourceSink::ResourceSink(std::string dir) : m_dir(std::move(dir)) {
    std::error_code ec;
    // A folder that already exists is no error, so repeated runs into the same place work.
    std::filesystem::create_directories(m_dir, ec);
    if (ec) {
        std::fprintf(stderr, "resgen: cannot create %s\n", m_dir.c_str());
        m_ok = false;
    }
}

// A type other than the three tested gets the icon name.
std::string ResourceSink::FileName(const std::string& type, int id) {
    if (type == "BITMAP") {
        return "bitmap-" + std::to_string(id) + ".bmp";
    }
    if (type == "WAVE") {
        return "wave-" + std::to_string(id) + ".wav";
    }
    if (type == "MIDS") {
        return "mids-" + std::to_string(id) + ".mids";
    }
    return "icon-" + std::to_string(id) + ".png";
}

void ResourceSink::AddResource(const std::string& type, int id,
                               const std::vector<std::uint8_t>& bytes) {
    std::string name = FileName(type, id);
    // Listed only once written: BITMAP with id 5 gives "BITMAP 5 bitmap-5.bmp".
    if (Write(name, bytes)) {
        m_manifest.push_back(type + " " + std::to_string(id) + " " + name);
    }
}

void ResourceSink::AddFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Write(name, bytes);
}

void ResourceSink::AddTextFile(const std::string& name, const std::string& text) {
    Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void ResourceSink::Embed(const std::string& type, int id, const std::string& name) {
    // The file must be on disk already, so AddFile or AddTextFile comes first.
    if (std::filesystem::exists(m_dir + "/" + name)) {
        m_manifest.push_back(type + " " + std::to_string(id) + " " + name);
    } else {
        std::fprintf(stderr, "resgen: %s was not written, so it cannot be embedded\n",
                     name.c_str());
        m_ok = false;
    }
}

bool ResourceSink::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = m_dir + "/" + name;
    // Binary mode keeps the bytes unchanged, and truncation replaces an older file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "resgen: cannot write %s\n", path.c_str());
        m_ok = false;
        return false;
    }
    return true;
}

bool ResourceSink::WriteManifest() {
    std::string text;
    for (const std::string& line : m_manifest) {
        text += line + "\n";
    }
    return Write("manifest.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
}
