/*
 * Maps a file name or a format word to a mesh format and lists the formats a role accepts. One
 * static table drives all of it: formatsOf filters the rows by role, chooseFormat searches the
 * filtered rows, and joined turns the same rows into the lists shown in help and error messages. A
 * format refused for a role is therefore absent from that role's messages too.
 */
#include "cli/common/MeshFormat.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/common/Printable.h"
#include "cli/common/UserError.h"

namespace qelsubd::cli {

namespace {

struct FormatEntry {
    MeshFormat format;
    const char* word;
    const char* extension;
    const char* name;
};

// One table for the chooser, the messages and the option help, so that
// they cannot disagree.
const FormatEntry kFormats[] = {
    {MeshFormat::Obj, "obj", ".obj", "OBJ"},
    {MeshFormat::Ply, "ply", ".ply", "PLY"},
    {MeshFormat::Text, "text", kTextExtension, "mesh text"},
    {MeshFormat::Gltf, "gltf", ".gltf", "glTF"},
    {MeshFormat::Glb, "glb", ".glb", "binary glTF"},
};

// TriangleOutput takes the whole table; the other roles take it without the two glTF rows.
bool takes(MeshRole role, MeshFormat format) {
    return role == MeshRole::TriangleOutput ||
           (format != MeshFormat::Gltf && format != MeshFormat::Glb);
}

// The pointers refer to the static table, so they outlive the vector. Table order is kept and
// shows in the messages.
std::vector<const FormatEntry*> formatsOf(MeshRole role) {
    std::vector<const FormatEntry*> entries;
    for (const FormatEntry& entry : kFormats)
        if (takes(role, entry.format)) entries.push_back(&entry);
    return entries;
}

// The member pointer picks the column to list. For Input the words give "obj, ply or text": entry
// 1 gets a comma before it, entry 2, being the last, gets " or ".
std::string joined(MeshRole role, const char* FormatEntry::*field) {
    const std::vector<const FormatEntry*> entries = formatsOf(role);
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += i + 1 == entries.size() ? " or " : ", ";
        text += entries[i]->*field;
    }
    return text;
}

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "v1.2/mesh" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

MeshFormat chooseFormat(const std::string& path, const std::string& override, MeshRole role) {
    const std::vector<const FormatEntry*> entries = formatsOf(role);
    // A given word is final: an unknown one throws instead of falling back to the extension. The
    // comparison is exact, so the word "OBJ" is refused while the extension ".OBJ" is accepted.
    if (!override.empty()) {
        for (const FormatEntry* entry : entries)
            if (override == entry->word) return entry->format;
        throw UserError("unknown format '" + printable(override) + "' (use " + formatWords(role) +
                        ")");
    }
    const std::string extension = lowerExtension(path);
    for (const FormatEntry* entry : entries)
        if (extension == entry->extension) return entry->format;
    const bool input = role == MeshRole::Input;
    throw UserError(path + ": unknown file extension (" +
                    (input ? "meshes are read from " : "this output can be ") +
                    formatExtensions(role) + ", or name the format with " +
                    (input ? "--format" : "--output-format") + ")");
}

std::string formatWords(MeshRole role) { return joined(role, &FormatEntry::word); }

std::string formatExtensions(MeshRole role) { return joined(role, &FormatEntry::extension); }

const char* formatName(MeshFormat format) {
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format) return entry.name;
    return "";
}

}  // namespace qelsubd::cli
