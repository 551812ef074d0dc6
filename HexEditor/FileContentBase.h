#pragma once
// The bytes of one file and their undo history. Every change is a record
// that knows how to apply and revert itself; the records form a list in
// which the ones before m_UndoCurrent are applied and the rest are undone.
// m_SavedMark remembers which list position matches the file on disk.
#include "FileContentHost.h"
#include "FileWriter.h"
#include "UndoCursorState.h"

#include <wx/string.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FileContentBase
{
public:
    using OffsetT = std::uint64_t;

    class ModificationData
    {
    public:
        virtual ~ModificationData() = default;
        virtual void Apply() = 0;
        virtual void Revert() = 0;
        virtual OffsetT GetLength() const = 0;

        std::unique_ptr<ModificationData> m_Next; // owns the rest of the list
        ModificationData* m_Prev = nullptr;
        UndoCursorState m_Cursor;
    };

    virtual ~FileContentBase();
    FileContentBase(const FileContentBase&) = delete;
    FileContentBase& operator=(const FileContentBase&) = delete;

    // Files up to this size are held in memory; larger ones are read from disk.
    static constexpr std::int64_t kMaxBufferedSize = 0x400000;

    // A content suited to the file's size, not yet filled (call ReadFile
    // next), or none when the file cannot be opened or measured.
    static std::unique_ptr<FileContentBase> CreateForFile(const wxString& path);

    virtual bool ReadFile(const wxString& path) = 0;
    // On success the content counts as saved.
    virtual bool WriteFile(const wxString& path) = 0;
    virtual OffsetT GetSize() = 0;
    virtual OffsetT Read(void* buffer, OffsetT position, OffsetT length) = 0;

    // Each returns the length of the recorded change, or 0 when nothing was
    // recorded. A missing source writes or inserts zeros (Write refuses it).
    OffsetT Write(const UndoCursorState& cursor, const void* data, OffsetT position, OffsetT length);
    OffsetT Add(const UndoCursorState& cursor, OffsetT position, OffsetT length, const void* data);
    OffsetT Remove(const UndoCursorState& cursor, OffsetT position, OffsetT length);

    // The cursor state of the change undone or redone, or none. The pointer
    // stays valid until that record is dropped.
    const UndoCursorState* Undo();
    const UndoCursorState* Redo();

    bool IsModified() const { return m_UndoCurrent != m_SavedMark; }
    void SetModified(bool modified);
    bool CanUndo() const { return m_UndoHead.get() != m_UndoCurrent; }
    bool CanRedo() const { return m_UndoCurrent != nullptr; }

    // Options for the program's file writer: temporary files take the
    // ".hexTemp" names; the written file, open for reading and writing, goes
    // to `reopened` when given.
    static FileWriter::Options WriteOptions(PosixFile* reopened = nullptr);
    // "<file>.hexTemp", then "<file>.hexTemp.000" to ".999".
    static wxString TempFileName(const wxString& target, int attempt);

    // Where messages, questions, free-space queries and progress go.
    void SetHost(FileContentHost& host) { m_Host = &host; }
    FileContentHost& Host() { return *m_Host; }

protected:
    FileContentBase() = default;

    virtual std::unique_ptr<ModificationData> BuildChangeModification(OffsetT position, OffsetT length,
                                                                      const void* data) = 0;
    virtual std::unique_ptr<ModificationData> BuildAddModification(OffsetT position, OffsetT length,
                                                                   const void* data) = 0;
    virtual std::unique_ptr<ModificationData> BuildRemoveModification(OffsetT position,
                                                                      OffsetT length) = 0;

    // Drops the whole history; the content counts as matching its file.
    void ClearHistory();

    // Remembers `path` as the file this content was read from or last saved
    // to, as it is on disk now (`file` open on it, when at hand).
    void RememberOwnFile(const wxString& path, const PosixFile* file = nullptr);
    // True when `path` names the file this content was read from.
    bool IsOwnFile(const wxString& path) const;
    // Before writing over the own file: when another program changed,
    // replaced or removed it since it was read or saved, asks whether to
    // write anyway (`changed` then tells the caller). False when the user
    // says no.
    bool ConfirmOverwrite(bool& changed);
    // Called by WriteFile after a successful write.
    void MarkSaved() { m_SavedMark = m_UndoCurrent; }

    // How a failed write is worded: saving the own file, or Export.
    enum class WriteRoute
    {
        Save,
        Export,
    };
    // Tells the user why a write failed, in the route's words; true when it
    // succeeded.
    bool Report(const FileWriter::Result& result, WriteRoute route);
    // The source bytes of a change, or zeros without a source.
    static std::vector<char> BytesOrZeros(const void* data, OffsetT length);
    // "Message" box with OK.
    void Tell(const wxString& text);

private:
    // The value of the saved mark that no list position equals.
    class InvalidModificationData : public ModificationData
    {
    public:
        void Apply() override {}
        void Revert() override {}
        OffsetT GetLength() const override { return 0; }
    };
    static InvalidModificationData s_InvalidModification;

    OffsetT Record(std::unique_ptr<ModificationData> record, const UndoCursorState& cursor);
    // Deletes `first` and every record after it; the list must already end
    // before `first`.
    void DropFrom(std::unique_ptr<ModificationData> first);

    // Size, modification time and identity of the own file.
    struct FileStamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const FileStamp& other) const;
    };
    static FileStamp StampOf(const wxString& path, const PosixFile* file);

    wxString m_OwnPath;
    FileStamp m_OwnStamp;

    std::unique_ptr<ModificationData> m_UndoHead;
    ModificationData* m_UndoTail = nullptr;
    ModificationData* m_UndoCurrent = nullptr;
    // None: the end of the list matches the file.
    ModificationData* m_SavedMark = nullptr;
    FileContentHost* m_Host = &FileContentHost::Default();
};
