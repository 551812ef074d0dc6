// The hex editor's file contents, disk-backed and in memory, against a plain
// byte array. The input is a script: two bytes for the file's first size,
// then operations of a few bytes each (overwrite, insert, delete, undo, redo,
// save, export), applied to both contents and to the model. After every step
// both contents hold the model's bytes, the block list holds its rules, the
// modified flags follow the history, and every save writes the model's bytes
// without a message.
#include "ByteArrayModel.h"
#include "FakeContentHost.h"
#include "FileContentBuffered.h"
#include "FileContentDisk.h"
#include "FuzzEntries.h"

#include <cstdio>
#include <memory>
#include <string>

namespace
{
using Bytes = ByteArrayModel::Bytes;
using FuzzEntries::Check;

// Reads the script; past its end every read gives 0.
class Script
{
public:
    Script(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_At >= m_Size; }
    unsigned Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    unsigned Word() { return Byte() | Byte() << 8; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

Bytes Pattern(std::size_t size, unsigned seed)
{
    Bytes bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return bytes;
}

Bytes Contents(FileContentBase& content)
{
    Bytes bytes(content.GetSize(), '\0');
    Check(content.Read(bytes.data(), 0, bytes.size()) == bytes.size(), "the whole content reads");
    return bytes;
}

struct Subject
{
    std::string path;
    std::string exportPath;
    std::unique_ptr<FileContentBase> content;
    FileContentDisk* disk = nullptr;
};
}

namespace FuzzEntries
{
void HexContent(const std::uint8_t* data, std::size_t size)
{
    Script script(data, size);
    const Bytes start = Pattern(script.Word() % 3000, 1);
    ByteArrayModel model(start);
    FakeContentHost host;
    Subject subjects[] = {
        {ScratchPath("hex-disk"), ScratchPath("hex-disk-export"), std::make_unique<FileContentDisk>()},
        {ScratchPath("hex-buffered"), ScratchPath("hex-buffered-export"), std::make_unique<FileContentBuffered>()},
    };
    subjects[0].disk = static_cast<FileContentDisk*>(subjects[0].content.get());
    // The disk content's file stays open: a new file each time, never one
    // rewritten under it.
    for (Subject& s : subjects)
        std::remove(s.path.c_str());
    for (Subject& s : subjects) {
        WriteBytes(s.path, start.data(), start.size());
        s.content->SetHost(host);
        Check(s.content->ReadFile(wxString::FromUTF8(s.path)), "the file reads");
    }
    const UndoCursorState cursor;

    for (int step = 0; !script.AtEnd() && step < 200; ++step) {
        const Bytes now = model.bytes();
        const unsigned op = script.Byte() % 8;
        const std::size_t position = script.Word() % (now.size() + 2);
        const unsigned lengthByte = script.Byte();
        // Mostly a few bytes, now and then a few kilobytes.
        const std::size_t length = lengthByte & 0x80 ? (lengthByte & 0x7F) * 64 + 1 : lengthByte % 16 + 1;
        const Bytes bytes = Pattern(length, step + 2);
        switch (op) {
        case 0:
        case 1: {
            const std::size_t n = position < now.size() ? std::min(length, now.size() - position) : 0;
            for (Subject& s : subjects)
                Check(s.content->Write(cursor, bytes.data(), position, length) == n, "an overwrite is cut at the end");
            if (n)
                model.Record(position, n, bytes.substr(0, n));
            break;
        }
        case 2: {
            for (Subject& s : subjects)
                Check(s.content->Add(cursor, position, length, bytes.data()) == length, "an insertion is taken whole");
            // Past the end it goes at the end: no gap.
            model.Record(std::min(position, now.size()), 0, bytes);
            break;
        }
        case 3: {
            const std::size_t n = position < now.size() ? std::min(length, now.size() - position) : 0;
            for (Subject& s : subjects)
                Check(s.content->Remove(cursor, position, length) == n, "a deletion is cut at the end");
            if (n)
                model.Record(position, n, Bytes());
            break;
        }
        case 4: {
            const bool undone = model.Undo();
            for (Subject& s : subjects)
                Check((s.content->Undo() != nullptr) == undone, "undo as the model");
            break;
        }
        case 5: {
            const bool redone = model.Redo();
            for (Subject& s : subjects)
                Check((s.content->Redo() != nullptr) == redone, "redo as the model");
            break;
        }
        case 6:
        case 7:
            // A save, or an export to a file of its own; either way the
            // content then counts as saved.
            for (Subject& s : subjects) {
                const std::string& path = op == 6 ? s.path : s.exportPath;
                Check(s.content->WriteFile(wxString::FromUTF8(path)), "a save succeeds");
                Check(ReadBytes(path) == model.bytes(), "a save writes the content");
            }
            model.MarkSaved();
            break;
        }
        for (Subject& s : subjects) {
            Check(s.content->GetSize() == model.bytes().size(), "the size follows the model");
            Check(Contents(*s.content) == model.bytes(), "the bytes follow the model");
            Check(s.content->IsModified() == model.IsModified(), "the modified flag follows the history");
            Check(s.content->CanUndo() == model.CanUndo() && s.content->CanRedo() == model.CanRedo(),
                  "undo and redo are offered as the model has them");
            Check(!s.disk || s.disk->ConsistencyCheck(), "the block list holds its rules");
        }
        Check(host.messages.empty(), "nothing had to be told");
    }
}
}
